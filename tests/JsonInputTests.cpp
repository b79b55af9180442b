/*
 * Checks JsonInput::parse against the framework's own JSON parser. describe turns a parsed value
 * into a string that keeps every detail of its kind, so two values compare equal only when they
 * match exactly. Strict texts must give the same description from both parsers. Lenient,
 * malformed, too deep or unrepresentable texts must give void. arrays and objects build nesting of
 * a given depth, used to test the limit.
 */
#include "ads/JsonInput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The depth limit handed to every parse: texts nested exactly this deep must parse, and one level
// more must be refused.
constexpr int maxDepth = 32;

// The value with its exact kind: an int and an int64 of the same number, or a double that differs
// in its last bit, describe differently, and so does an object whose keys come in another order.
juce::String describe (const juce::var& value)
{
    if (value.isVoid())
        return "void";
    if (value.isBool())
        return value ? "true" : "false";
    if (value.isInt())
        return "int " + value.toString();
    if (value.isInt64())
        return "int64 " + value.toString();
    if (value.isDouble())
    {
        const double number = value;
        juce::uint64 bits = 0;
        // The raw bits are copied so that values such as 0.0 and -0.0, which compare equal as
        // doubles, still describe differently.
        std::memcpy (&bits, &number, sizeof (bits));
        return "double " + juce::String::toHexString (static_cast<juce::int64> (bits));
    }
    if (value.isString())
        return "string " + value.toString().quoted();

    if (const auto* array = value.getArray())
    {
        juce::StringArray items;
        for (const auto& item : *array)
            items.add (describe (item));
        return "[" + items.joinIntoString (", ") + "]";
    }

    if (const auto* object = value.getDynamicObject())
    {
        juce::StringArray items;
        // Properties are listed in the object's own order, so a parser that reorders keys fails
        // the comparison.
        for (const auto& property : object->getProperties())
            items.add (property.name.toString().quoted() + ": " + describe (property.value));
        return "{" + items.joinIntoString (", ") + "}";
    }

    return "other";
}

juce::String arrays (int depth)
{
    // For example, arrays (3) gives "[[[]]]", which is three levels deep.
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}

juce::String objects (int depth)
{
    // For example, objects (2) gives {"a":{"a":1}}, which is two levels deep.
    return juce::String::repeatedString ("{\"a\":", depth) + "1" + juce::String::repeatedString ("}", depth);
}

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

TEST (JsonInput, StrictTextGivesExactlyTheValuesOfTheFrameworksParser)
{
    const juce::String texts[] = {
        utf8 (R"({"ad_public_id":"ad-7","ad_copy":"Try the new Brenvik today","image_url":"http://127.0.0.1/a.png"})"),
        utf8 (R"({"s":"Gr\u00fc\u00df \ud83d\ude00 \" \\ \/ \b\f\n\r\t","raw":"Grüß 😀","empty":"","Schlüssel":1})"),
        utf8 (R"({"i":42,"neg":-7,"zero":0,"negzero":-0,"top":2147483647,"bottom":-2147483647,
            "over":2147483648,"under":-2147483648,"big":9007199254740993,"max":9223372036854775807})"),
        utf8 (R"({"d":1.5,"small":-2.5e-3,"exp":1E+2,"expInt":4e2,"pi":3.141592653589793,"tiny":5e-324,
            "huge":1.7976931348623157e308,"dotZero":42.0,"negZero":-0.0,"long":0.1000000000000000055511151231257827})"),
        utf8 (R"({"t":true,"f":false,"n":null,"a":[1,"two",[3],{},[],null,false],"o":{"x":{"y":[null]}}})"),
        utf8 (R"({"b":1,"a":2,"b":3})"),
        " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } } \r\n ",
        "[1,\"x\",{\"k\":[true]}]",
        "[]",
        "{}",
        "{\"deep\":" + arrays (maxDepth - 1) + "}",
        objects (maxDepth),
    };

    for (const auto& text : texts)
    {
        // The framework's result is the reference, and it must not be void, since otherwise two
        // refusals would compare equal and prove nothing.
        const auto expected = describe (juce::JSON::parse (text));
        EXPECT_EQ (describe (JsonInput::parse (text, maxDepth)), expected) << text;
        EXPECT_NE (expected, "void") << text;
    }
}

TEST (JsonInput, LenientDeepOrUnrepresentableTextIsRefused)
{
    const juce::String texts[] = {
        "",
        "   ",
        "{'a':1}",
        "{\"a\":'x'}",
        "{\"a\":1,}",
        "[1,2,]",
        "{\"a\":1 /* note */}",
        "// note\n{\"a\":1}",
        "{\"a\":1} and more",
        "{\"a\":01}",
        "{\"a\":+1}",
        "{\"a\":.5}",
        "{\"a\":NaN}",
        "{\"a\":1e999}",
        "{\"a\":\"line\nbreak\"}",
        "{\"a\":\"\\ud800\"}",
        "{\"a\":\"\\u0000\"}",
        "{\"\":1}",
        "{\"a\"}",
        "[1 2]",
        arrays (maxDepth + 1),
        objects (maxDepth + 1),
        // Single quotes open a string only for a lenient parser; a scanner that counted brackets
        // outside double quotes took all of these for text.
        "['\"'," + juce::String::repeatedString ("[", 65000),
    };

    // Only the first 60 characters are printed, which keeps the 65000-bracket text out of the
    // failure message.
    for (const auto& text : texts)
        EXPECT_TRUE (JsonInput::parse (text, maxDepth).isVoid()) << text.substring (0, 60);

    // arrays (maxDepth) is accepted while arrays (maxDepth + 1) above is refused, so the limit
    // lies exactly at maxDepth levels.
    EXPECT_FALSE (JsonInput::parse (arrays (maxDepth), maxDepth).isVoid());
}
