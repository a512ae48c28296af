#pragma once

#include "features/baptisms/domain/entities/baptism.h"
#include "features/confirmations/domain/entities/confirmation.h"
#include "features/funerals/domain/entities/funeral.h"
#include "features/printouts/presentation/dialogs/record_chooser_dialog.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

// The four registers' choosers over their full lists of the current parish. Nothing at once
// without a page, and in test mode (no dialog may wait for a hand there).
namespace record_choosers {

RecordChooserTexts baptismTexts();
RecordChooserTexts confirmationTexts();
RecordChooserTexts funeralTexts();
RecordChooserTexts marriageTexts();

RecordChooserRow baptismRow(const baptisms::Baptism &b);
RecordChooserRow confirmationRow(const confirmations::Confirmation &c);
RecordChooserRow funeralRow(const funerals::Funeral &f);
RecordChooserRow marriageRow(const marriages::MarriageWithSpouses &m);

QFuture<std::optional<baptisms::Baptism>> chooseBaptism(const PrintContext &context);
QFuture<std::optional<confirmations::Confirmation>> chooseConfirmation(const PrintContext &context);
QFuture<std::optional<funerals::Funeral>> chooseFuneral(const PrintContext &context);
QFuture<std::optional<marriages::Marriage>> chooseMarriage(const PrintContext &context);

} // namespace record_choosers
