/*
 * Converts JSON text to a var by driving the library's event parser with a builder. Scalars are
 * added to the innermost container. A start event pushes a new container onto `open`, and an end
 * event pops it and adds it to its parent. A value added when nothing is open becomes the result.
 * Any callback that returns false stops the parse, and parse then returns void; this covers the
 * depth limit, an empty or zero-holding key, a zero-holding string and a syntax error.
 */
#include "JsonInput.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace JsonInput
{
namespace
{
    using Json = nlohmann::json;

    // Receives the parser's events and assembles the var. Every container being filled is on
    // `open`, so no call here descends; a false return ends the parse at once.
    class VarBuilder final : public nlohmann::json_sax<Json>
    {
    public:
        explicit VarBuilder (int maximumDepth)
            : maxDepth (maximumDepth)
        {
        }

        juce::var takeResult() { return std::move (result); }

        bool null() override { return add (juce::var()); }
        bool boolean (bool value) override { return add (juce::var (value)); }

        // The framework keeps an integer whose magnitude fits in 31 bits as an int, any other
        // as an int64.
        bool number_integer (number_integer_t value) override
        {
            // The negation is done in unsigned arithmetic so the most negative value cannot
            // overflow. -2147483648 gives 2^31 and becomes an int64, while 2147483647 stays an
            // int.
            const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t> (value) : static_cast<std::uint64_t> (value);

            if ((magnitude >> 31) != 0)
                return add (juce::var (static_cast<juce::int64> (value)));

            return add (juce::var (static_cast<int> (value)));
        }

        bool number_unsigned (number_unsigned_t value) override
        {
            // Values up to the largest int64 take the signed path; 18446744073709551615 becomes a
            // double.
            if (value <= static_cast<std::uint64_t> (std::numeric_limits<juce::int64>::max()))
                return number_integer (static_cast<number_integer_t> (value));

            return add (juce::var (static_cast<double> (value)));
        }

        // Read again from the number's own text, the way the framework reads it, so that no value
        // changes in its last bit.
        bool number_float (number_float_t, const string_t& text) override
        {
            const juce::String number (text);
            auto characters = number.getCharPointer();
            return add (juce::var (juce::CharacterFunctions::readDoubleValue (characters)));
        }

        bool string (string_t& value) override
        {
            // A zero character is refused outright, which ends the whole parse.
            if (value.find ('\0') != string_t::npos)
                return false;

            return add (juce::var (juce::String::fromUTF8 (value.data(), static_cast<int> (value.size()))));
        }

        bool binary (binary_t&) override { return false; }

        bool start_object (std::size_t) override
        {
            // open.size() is the current nesting, so with maxDepth 2 the third nested opening is
            // refused. With 0, only a bare scalar is accepted.
            if (static_cast<int> (open.size()) >= maxDepth)
                return false;

            // A new object starts with no key; key() sets one before each member value arrives.
            open.push_back ({juce::var (new juce::DynamicObject()), {}});
            return true;
        }

        bool key (string_t& name) override
        {
            if (name.empty() || name.find ('\0') != string_t::npos)
                return false;

            // Only the innermost container gets the key, and the next add() stores the value under
            // it.
            open.back().key = juce::Identifier (juce::String::fromUTF8 (name.data(), static_cast<int> (name.size())));
            return true;
        }

        bool end_object() override { return close(); }

        bool start_array (std::size_t) override
        {
            if (static_cast<int> (open.size()) >= maxDepth)
                return false;

            open.push_back ({juce::var (juce::Array<juce::var>()), {}});
            return true;
        }

        bool end_array() override { return close(); }

        // Any syntax error ends the parse with nothing.
        bool parse_error (std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    private:
        struct Container
        {
            juce::var value;
            juce::Identifier key;
        };

        bool add (juce::var value)
        {
            if (open.empty())
            {
                result = std::move (value);
                return true;
            }

            auto& parent = open.back();

            // An open container is either an array or a DynamicObject, so the else branch always
            // has an object.
            if (auto* array = parent.value.getArray())
                array->add (std::move (value));
            else
                parent.value.getDynamicObject()->setProperty (parent.key, std::move (value));

            return true;
        }

        bool close()
        {
            // The value is moved out before popping, since pop_back destroys the entry. The
            // finished container then goes to the new top, or to result at the outermost level.
            auto finished = std::move (open.back().value);
            open.pop_back();
            return add (std::move (finished));
        }

        const int maxDepth;
        std::vector<Container> open;
        juce::var result;
    };
} // namespace

juce::var parse (const juce::String& text, int maxDepth)
{
    const auto* begin = text.toRawUTF8();
    const auto* end = begin + text.getNumBytesAsUTF8();

    VarBuilder builder (maxDepth);

    // The first flag asks for strict parsing, so text left after the value is an error; the second
    // keeps comments forbidden. A false return from any callback also makes sax_parse return
    // false.
    if (!Json::sax_parse (begin, end, &builder, nlohmann::json::input_format_t::json, true, false))
        return {};

    return builder.takeResult();
}
} // namespace JsonInput
