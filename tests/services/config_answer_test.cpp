// The configuration answer read without side effects: which answers give records,
// and which are refused whole, with the reason.
#include "services/config_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the first member is looked at, whether the top level is an object or an array, and its
// records come back in the order they were written.
TEST(ConfigAnswer, ReadsEveryRecordOfTheFirstMember)
{
    // The second-field case carries a numeric notice and a stray string, which would be refused if
    // they were read. In the last case a null counts as absent, so the notice is the empty
    // default, and the unknown nested field is passed over.
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> notices;
    } cases[] = {
        {"one record", R"({"Config":[{"CurrentVersion":"2.0","Notice":"Welcome"}]})", {"Welcome"}},
        {"records in order", R"({"a":[{"Notice":"first"},{"Notice":"second"}]})", {"first", "second"}},
        {"the first field's name is irrelevant, the second field is never read",
         R"({"zzz":[{"Notice":"taken"}],"a":[{"Notice":5}],"b":"junk"})", {"taken"}},
        {"a top-level array", R"([[{"Notice":"from array"}],[{"Notice":"no"}]])", {"from array"}},
        {"an object as the record list", R"({"a":{"r1":{"Notice":"one"},"r2":{"Notice":"two"}}})", {"one", "two"}},
        {"missing, null and unknown fields", R"({"a":[{"Notice":null,"IsVideoAdsEnabled":null,"Extra":[1,{"x":2}]}]})", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigAnswer answer = parse_config_answer(c.body);
        // The answer converts to true when it was accepted; otherwise the reason is printed, which
        // explains a failing case.
        ASSERT_TRUE(answer) << answer.error;
        std::vector<std::string> notices;
        for (const GameConfig& record : answer.records)
            notices.push_back(record.Notice);
        EXPECT_EQ(notices, c.notices);
    }
}

TEST(ConfigAnswer, MapsEveryFieldByName)
{
    // The fields are out of order and one flag is false among three true ones, so reading by
    // position, or swapping that flag with another, would show.
    ConfigAnswer answer = parse_config_answer(
        R"({"a":[{"VideoAdsTesting":true,"Notice":"n","IsDisplayAdsEnabled":true,"CurrentVersion":"1.2","IsVideoAdsEnabled":false,"DisplayAdsTesting":true}]})");
    ASSERT_TRUE(answer) << answer.error;
    // Stops the test before the index below could run past an empty list.
    ASSERT_EQ(answer.records.size(), 1u);
    const GameConfig& r = answer.records[0];
    EXPECT_EQ(r.CurrentVersion, "1.2");
    EXPECT_EQ(r.Notice, "n");
    EXPECT_FALSE(r.IsVideoAdsEnabled);
    EXPECT_TRUE(r.IsDisplayAdsEnabled);
    EXPECT_TRUE(r.DisplayAdsTesting);
    EXPECT_TRUE(r.VideoAdsTesting);
}

// Nothing is returned, so nothing can be applied: the reason names what is wrong.
TEST(ConfigAnswer, RefusesTheWholeAnswerWhenAnyPartIsWrong)
{
    // Records are counted from one, and the first fault found is the one reported: the list 1,
    // "x", null names record 1 only. The last two bodies pass the depth limit, one with balanced
    // brackets and one that is also broken JSON. Both must report the nesting, so depth is judged
    // before the remaining syntax.
    struct Case {
        std::string body;
        const char* reason;
    } cases[] = {
        {"not json", "not JSON"},
        {R"({"a":[{"Notice":"x"}]} trailing)", "not JSON"},
        {"", "not JSON"},
        {"{}", "no list of records"},
        {"[]", "no list of records"},
        {R"({"a":[]})", "no list of records"},
        {R"({"a":5})", "no list of records"},
        {R"({"a":"text"})", "no list of records"},
        {R"({"a":[1,"x",null]})", "record 1 is number, not an object"},
        {R"({"a":[{"Notice":"good"},null]})", "record 2 is null, not an object"},
        {R"({"a":[{"Notice":5}]})", "record 1: \"Notice\" is number, expected text"},
        {R"({"a":[{"CurrentVersion":true}]})", "\"CurrentVersion\" is boolean, expected text"},
        {R"({"a":[{"Notice":{"text":"x"}}]})", "\"Notice\" is object"},
        {R"({"a":[{"IsVideoAdsEnabled":"true"}]})", "\"IsVideoAdsEnabled\" is string, expected true or false"},
        {R"({"a":[{"VideoAdsTesting":1}]})", "\"VideoAdsTesting\" is number"},
        {R"({"a":[{"DisplayAdsTesting":[true]}]})", "\"DisplayAdsTesting\" is array"},
        {R"({"a":[{"Notice":"first is fine"},{"Notice":"second","IsDisplayAdsEnabled":"False"}]})",
         "record 2: \"IsDisplayAdsEnabled\" is string"},
        {R"({"a":{"r1":{"Notice":"ok"},"r2":{"Notice":0}}})", "record 2: \"Notice\" is number"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper"},
        {"{\"a\":" + std::string(300, '{') , "nested deeper"},
    };
    for (const Case& c : cases) {
        // Shortened because one body is 200000 characters long and would flood the output of a
        // failure.
        SCOPED_TRACE(c.body.substr(0, 80));
        ConfigAnswer answer = parse_config_answer(c.body);
        EXPECT_FALSE(answer);
        // Checked even where the first record is good: an earlier valid record must not slip out
        // alongside the error.
        EXPECT_TRUE(answer.records.empty());
        // Looks for a part of the message, so its wording around the reason may change freely.
        EXPECT_NE(answer.error.find(c.reason), std::string::npos) << answer.error;
    }
}

} // namespace
