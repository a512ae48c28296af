#pragma once
#include "http_exchange.h"
class FunctionsService {
public:
    HttpReply handle(const HttpRequestData &, const QString &) { return HttpReply::json(404, QJsonObject{{"message", "no route"}}); }
};
