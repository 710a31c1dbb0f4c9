#include "server/kill_record_body.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using server::parse_kill_record_body;

TEST(KillRecordBody, ReadsWhatTheGameSends)
{
    std::string error = "stale";
    auto entry = parse_kill_record_body(R"({"name":"dev-42","level":"3","review":"LodgeTab7Total Killed :17"})", error);
    ASSERT_TRUE(entry) << error;
    EXPECT_EQ(entry->name, "dev-42");
    EXPECT_EQ(entry->level, "3");
    EXPECT_EQ(entry->review, "LodgeTab7Total Killed :17");
    EXPECT_TRUE(error.empty());

    // Empty texts, other fields, any order, escapes and UTF-8 are all fine.
    entry = parse_kill_record_body(R"({"review":"Ren\u00e9's \"Tab\" :0","extra":[1,2],"level":"","name":""})", error);
    ASSERT_TRUE(entry) << error;
    EXPECT_EQ(entry->level, "");
    EXPECT_EQ(entry->review, "Ren\xc3\xa9's \"Tab\" :0");
}

TEST(KillRecordBody, RefusesBodiesThatAreNotARecord)
{
    const std::string long_name(server::max_record_name_bytes + 1, 'n');
    const std::string longest_review(server::max_record_review_bytes, 'r');
    struct Case {
        std::string body;
        const char* error; // empty: accepted
    } cases[] = {
        {"", "not JSON"},
        {"{\"name\":\"a\",", "not JSON"},
        {R"({"name":"a","level":"1","review":"r"} trailing)", "not JSON"},
        {R"(["a","1","r"])", "must be a JSON object"},
        {R"("just text")", "must be a JSON object"},
        {R"({"level":"1","review":"r"})", "'name' is missing"},
        {R"({"name":"a","review":"r"})", "'level' is missing"},
        {R"({"name":"a","level":3,"review":"r"})", "'level' must be a string"},
        {R"({"name":null,"level":"3","review":"r"})", "'name' must be a string"},
        {R"({"name":"a","level":"1","review":{"kills":3}})", "'review' must be a string"},
        {R"({"name":")" + long_name + R"(","level":"1","review":"r"})", "'name' is longer than 256 bytes"},
        {R"({"name":"a","level":"1","review":")" + longest_review + R"("})", ""},
        {R"({"name":"a","level":"1","review":")" + longest_review + R"(r"})", "'review' is longer than 1024 bytes"},
        {R"({"name":"a\u0000b","level":"1","review":"r"})", "'name' holds a control character"},
        {R"({"name":"a","level":"1\n","review":"r"})", "'level' holds a control character"},
        {std::string(300, '[') + std::string(300, ']'), "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        std::string error;
        auto entry = parse_kill_record_body(c.body, error);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(entry) << error;
            continue;
        }
        EXPECT_FALSE(entry);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
