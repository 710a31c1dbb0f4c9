// The JSON reader and writer: what the remote configuration and the kill record
// need from them.
#include "engine/json/json.h"

#include <gtest/gtest.h>

namespace {

using engine::json::Value;

struct Config {
    std::string CurrentVersion;
    bool IsVideoAdsEnabled = false;
    bool IsDisplayAdsEnabled = false;
    std::string Notice;
};

const auto config_schema = engine::json::RecordSchema<Config>()
                               .field("CurrentVersion", &Config::CurrentVersion)
                               .field("IsVideoAdsEnabled", &Config::IsVideoAdsEnabled)
                               .field("IsDisplayAdsEnabled", &Config::IsDisplayAdsEnabled)
                               .field("Notice", &Config::Notice);

struct Record {
    std::string name;
    std::string level;
    std::string review;
};

const auto record_schema =
    engine::json::RecordSchema<Record>().field("name", &Record::name).field("level", &Record::level).field("review", &Record::review);

std::vector<std::string> member_texts(std::string_view text)
{
    auto doc = engine::json::parse(text);
    EXPECT_TRUE(doc) << doc.error;
    std::vector<std::string> out;
    if (!doc)
        return out;
    const Value* first = engine::json::first_member(*doc.value);
    if (!first)
        return {"<none>"};
    for (const Value* m : engine::json::members(*first))
        out.push_back(engine::json::to_text(*m));
    return out;
}

TEST(Json, FirstMemberInDocumentOrder)
{
    // The field name does not matter, a later field is never read, and the first
    // field is the first in the text even when another name sorts earlier.
    EXPECT_EQ(member_texts(R"({"zzz": [{"a":1}, {"b":2}], "aaa": [{"c":3}]})"),
              (std::vector<std::string>{R"({"a":1})", R"({"b":2})"}));
    EXPECT_EQ(member_texts(R"([[{"a":1}], [{"b":2}]])"), (std::vector<std::string>{R"({"a":1})"}));
    // An object in place of the list: its field values, in order.
    EXPECT_EQ(member_texts(R"({"x": {"second": {"v":"2"}, "first": {"v":"1"}}})"),
              (std::vector<std::string>{R"({"v":"2"})", R"({"v":"1"})"}));
    EXPECT_EQ(member_texts(R"({})"), (std::vector<std::string>{"<none>"}));
    EXPECT_EQ(member_texts(R"([])"), (std::vector<std::string>{"<none>"}));
    EXPECT_EQ(member_texts(R"("text")"), (std::vector<std::string>{"<none>"}));
    EXPECT_TRUE(member_texts(R"({"x": 5})").empty());
}

TEST(Json, BadTextIsAnErrorNotACrash)
{
    for (std::string_view text : {"", "{", "nope", "{\"a\":1} trailing", "[1,2,", "\xff\xfe"}) {
        auto doc = engine::json::parse(text);
        EXPECT_FALSE(doc) << text;
        EXPECT_FALSE(doc.error.empty());
    }
    auto deep = engine::json::parse(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_FALSE(deep);
    EXPECT_NE(deep.error.find("deeper"), std::string::npos);
    // The limit itself is accepted; one more level is refused, and the error says where.
    const int limit = engine::json::max_depth;
    EXPECT_TRUE(engine::json::parse(std::string(limit, '[') + std::string(limit, ']')));
    auto over = engine::json::parse("{\"a\":\n  " + std::string(limit, '[') + std::string(limit, ']') + "}");
    EXPECT_FALSE(over);
    EXPECT_NE(over.error.find("at line 2, column " + std::to_string(limit + 2)), std::string::npos) << over.error;
    // Closing brackets first do not buy extra depth.
    EXPECT_FALSE(engine::json::parse(std::string(500, ']') + std::string(limit + 1, '[')));
    // Brackets inside strings do not count.
    EXPECT_TRUE(engine::json::parse("[\"" + std::string(1000, '[') + "\"]"));
}

TEST(Json, QuotedValuesAreCutToAShortPrefix)
{
    using engine::json::quote;
    // Short values are written whole.
    EXPECT_EQ(quote(Value::parse(R"({"a":[1,2,{"b":null}],"c":"x"})")), R"({"a":[1,2,{"b":null}],"c":"x"})");
    EXPECT_EQ(quote(Value("say \"hi\"")), R"("say \"hi\"")");

    Value nested = Value::array();
    Value* inner = &nested;
    for (int i = 0; i < engine::json::max_depth - 1; ++i)
        inner = &inner->emplace_back(Value::array());
    Value wide = Value::array();
    for (int i = 0; i < 100000; ++i)
        wide.push_back(i);
    const struct {
        const char* what;
        Value value;
        std::string starts;
    } cases[] = {
        {"a long list", wide, "[0,1,2,3,"},
        {"a long string", Value(std::string(100000, 'x')), "\"xxxx"},
        {"deep nesting", nested, "[[[[[["},
        {"an object of many fields", Value::parse("{" + std::string("\"k\":1") + std::string(R"(,"longer key name":[1,2,3])") + "}"), "{\"k\":1"},
    };
    for (const auto& c : cases) {
        const std::string q = quote(c.value, 40);
        EXPECT_LE(q.size(), 43u) << c.what;
        EXPECT_EQ(q.rfind(c.starts, 0), 0u) << c.what << ": " << q;
        if (c.value.dump().size() > 40)
            EXPECT_EQ(q.substr(q.size() - 3), "...") << c.what;
        else
            EXPECT_EQ(q, c.value.dump()) << c.what;
    }
    // Never cut inside a character: "aaaaaaaaaa" then two-byte letters, cut at byte 12.
    const std::string accents = quote(Value(std::string(10, 'a') + "\u00e9\u00e9\u00e9\u00e9"), 12);
    EXPECT_EQ(accents, "\"aaaaaaaaaa...");
    const std::string cut_letter = quote(Value(std::string(9, 'a') + "\u00e9\u00e9\u00e9\u00e9"), 12);
    EXPECT_EQ(cut_letter, "\"aaaaaaaaa\u00e9...");
    EXPECT_NO_THROW((void)Value(cut_letter).dump());
}

TEST(Json, RecordsMapByNameWithMissingFieldsEmpty)
{
    auto c = config_schema.from_text(R"({"Notice":"Hello","Extra":1,"IsDisplayAdsEnabled":true})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->CurrentVersion, "");
    EXPECT_FALSE(c->IsVideoAdsEnabled);
    EXPECT_TRUE(c->IsDisplayAdsEnabled);
    EXPECT_EQ(c->Notice, "Hello");

    // Values of the wrong type read as the empty value.
    auto wrong = config_schema.from_text(R"({"CurrentVersion":1.5,"IsVideoAdsEnabled":"true","Notice":null})");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->CurrentVersion, "");
    EXPECT_FALSE(wrong->IsVideoAdsEnabled);
    EXPECT_EQ(wrong->Notice, "");

    std::string error;
    EXPECT_FALSE(config_schema.from_text("[1]", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(config_schema.from_text("{", &error));
}

TEST(Json, RecordsWriteCompactInDeclarationOrderWithEscapes)
{
    Record r{"id-1", "", "Pixel \"7\" \\ tab\there\nnew\x01 é"};
    EXPECT_EQ(record_schema.to_text(r), R"({"name":"id-1","level":"","review":"Pixel \"7\" \\ tab\there\nnew\u0001 é"})");

    // Written text reads back to the same record.
    auto back = record_schema.from_text(record_schema.to_text(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->review, r.review);

    // Bytes that are not UTF-8 do not stop the writer.
    Record bad{"\xff", "1", "x"};
    EXPECT_EQ(record_schema.to_text(bad), "{\"name\":\"\xef\xbf\xbd\",\"level\":\"1\",\"review\":\"x\"}");
}

} // namespace
