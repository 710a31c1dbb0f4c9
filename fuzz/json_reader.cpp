// The JSON reader on any text: parsing never throws or crashes, and what it reads
// survives being written back: the text written parses again to the same value and
// writes to the same text. Records are read from every value, with fields of each
// kind the schema supports.

#include "engine/json/json.h"
#include "fuzz/fuzz_target.h"

namespace {

struct Record {
    std::string text;
    bool flag = false;
    int whole = 0;
    int64_t wide = 0;
    float real = 0.0f;
    double precise = 0.0;
};

const engine::json::RecordSchema<Record>& schema()
{
    static const auto s = engine::json::RecordSchema<Record>()
                              .field("text", &Record::text)
                              .field("flag", &Record::flag)
                              .field("whole", &Record::whole)
                              .field("wide", &Record::wide)
                              .field("real", &Record::real)
                              .field("precise", &Record::precise);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace engine::json;
    ParseResult doc = parse(fuzz::text(data, size));
    FUZZ_REQUIRE(doc.value.has_value() != !doc.error.empty(), "a parse gives a value or says why not, never both");
    if (!doc)
        return 0;

    const std::string written = to_text(*doc.value);
    ParseResult again = parse(written);
    FUZZ_REQUIRE(again.value.has_value(), "the reader reads what the writer wrote");
    FUZZ_REQUIRE(to_text(*again.value) == written, "writing a value read back gives the same text");

    schema().from_value(*doc.value);
    if (const Value* first = first_member(*doc.value))
        schema().from_value(*first);
    for (const Value* member : members(*doc.value))
        schema().to_text(schema().from_value(*member));
    return 0;
}
