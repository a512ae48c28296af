/*
 * Supplies the JSON and prompt fragments that the assistant tests use as gateway answers and as
 * expected pieces of a request.
 */
#include <QString>

// Callers pick a text by its literal position, so the order is a contract: new texts belong at the
// end, and the index must lie between 0 and 12.
QString rawText(int index)
{
    // Texts 1 to 3 are not complete JSON. The first two are the start and the end of a request
    // body, the third is the tail of the user message, whose line break after the colon is
    // significant.
    static const char *const texts[] = {
        R"({"suggestions":[{"id":"family_city_f1","suggested_value":"Warszawa","explanation":"Oficjalna nazwa."}]})",
        R"({"model":"m1","models":["m1","m2","m3"],"route":"fallback","provider":{"zdr":true,"allow_fallbacks":true},"messages":[{"role":"system","content":"Jesteś modułem)",
        R"("max_tokens":1000,"temperature":0.1,"response_format":{"type":"json_object"}})",
        R"(:
{"task":"normalize_and_validate_parish_data","items":[{"id":"family_city_f1","field_key":"address_city","original_value":"warszwa","current_suggestion":"Warszawa"}]})",
        R"({"suggestions":[]})",
        R"({"id":"x"})",
        R"([{"id":"a","suggested_value":"X"}])",
        R"({"items":[{"id":"a","suggested_value":12}]})",
        R"({"suggestions":[{"suggested_value":"n"},{"id":""},{"id":7},3]})",
        R"([{"id":"a","suggested_value":"1"},{"id":"a","suggested_value":"2"}])",
        R"({"suggestions":{"id":"a"}})",
        R"({"suggestions":[
            {"id":"family_city_f00","suggested_value":"Warszawa","explanation":"Pisownia urzędowa."},
            {"id":"family_city_f01","suggested_value":"  ","explanation":"Bez zmiany."},
            {"id":"baptism_dup_num_b2","suggested_value":"zostaw","explanation":"x"},
            {"id":"intention_amount_negative_i1","suggested_value":"500","explanation":"x"}]})",
        R"([{"id":"family_city_f1","suggested_value":"Warszawa","explanation":"stara"}])",
    };
    return QString::fromUtf8(texts[index]);
}
