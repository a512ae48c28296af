/*
 * Wraps each priest operation of the repository in a small callable object with its own comparable
 * parameter struct. A call unpacks the parameters and returns the repository's own future, so
 * results and errors reach the caller unchanged. The objects keep no state besides the shared
 * repository, which they keep alive.
 */
#pragma once

#include "features/parish_setup/domain/repositories/priest_repository.h"

#include <memory>

struct ListPriestsParams {
    QString parishId;
    bool operator==(const ListPriestsParams &) const = default;
};
struct AddPriestParams {
    Priest priest;
    /* Compares the whole priest, timestamps and flags included, so two requests for the same id
       can still differ. */
    bool operator==(const AddPriestParams &) const = default;
};
struct UpdatePriestParams {
    Priest priest;
    bool operator==(const UpdatePriestParams &) const = default;
};
/* Deleting needs just the id, while adding and updating carry the full record. */
struct DeletePriestParams {
    QString priestId;
    bool operator==(const DeletePriestParams &) const = default;
};

class ListPriests {
public:
    explicit ListPriests(std::shared_ptr<PriestRepository> r) : m_repository(std::move(r)) {}
    QFuture<QList<Priest>> operator()(const ListPriestsParams &p) const { return m_repository->listPriests(p.parishId); }

private:
    std::shared_ptr<PriestRepository> m_repository;
};

class AddPriest {
public:
    explicit AddPriest(std::shared_ptr<PriestRepository> r) : m_repository(std::move(r)) {}
    QFuture<void> operator()(const AddPriestParams &p) const { return m_repository->addPriest(p.priest); }

private:
    std::shared_ptr<PriestRepository> m_repository;
};

class UpdatePriest {
public:
    explicit UpdatePriest(std::shared_ptr<PriestRepository> r) : m_repository(std::move(r)) {}
    QFuture<void> operator()(const UpdatePriestParams &p) const { return m_repository->updatePriest(p.priest); }

private:
    std::shared_ptr<PriestRepository> m_repository;
};

class DeletePriest {
public:
    explicit DeletePriest(std::shared_ptr<PriestRepository> r) : m_repository(std::move(r)) {}
    QFuture<void> operator()(const DeletePriestParams &p) const { return m_repository->deletePriest(p.priestId); }

private:
    std::shared_ptr<PriestRepository> m_repository;
};
