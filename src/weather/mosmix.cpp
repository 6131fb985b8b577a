#include "weather/mosmix.h"

#include <expat.h>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <vector>

namespace talvenor {

namespace {

constexpr char separator = '\x01';

// Expat's names with namespaces on: the URI, the separator, the local name;
// only the local name where there is no namespace.
MosmixAttribute split(std::string_view name, std::string_view value = {})
{
    const auto at = name.find(separator);
    if (at == std::string_view::npos)
        return {{}, name, value};
    return {name.substr(0, at), name.substr(at + 1), value};
}

struct Driver {
    XML_Parser parser = nullptr;
    MosmixReader reader;
    std::vector<MosmixAttribute> attributes;

    int line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }

    void go(bool reading)
    {
        if (!reading)
            XML_StopParser(parser, XML_FALSE);
    }
};

Driver& driver(void* data)
{
    return *static_cast<Driver*>(data);
}

}  // namespace

std::variant<MosmixForecast, std::string> readMosmix(std::string_view bytes)
{
    Driver d;
    if (!d.reader.bytes(bytes.size()))
        return d.reader.finish();
    // The markup counted as the page counts it, before anything is parsed,
    // so that both refuse the same files.
    if (!d.reader.markup(static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '<'))))
        return d.reader.finish();

    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, separator), &XML_ParserFree);
    if (!parser) {
        d.reader.notXml(1);
        return d.reader.finish();
    }
    d.parser = parser.get();
    XML_SetUserData(parser.get(), &d);
    // No DTD at all: no external subset, no entity to expand, nothing of
    // what a DTD could make of a few bytes.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                                    int) { driver(data).go(driver(data).reader.doctype()); });
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* tag, const XML_Char** attributes) {
            Driver& self = driver(data);
            self.attributes.clear();
            for (const char** a = attributes; a[0] != nullptr; a += 2)
                self.attributes.push_back(split(a[0], a[1]));
            const MosmixAttribute name = split(tag);
            self.go(self.reader.start(name.space, name.local, self.attributes, self.line()));
        },
        [](void* data, const XML_Char*) { driver(data).go(driver(data).reader.end()); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* s, int length) {
        driver(data).go(driver(data).reader.characters({s, static_cast<std::size_t>(length)}));
    });

    const auto status = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    if (status != XML_STATUS_OK)
        d.reader.notXml(d.line());  // a refusal before it stands
    return d.reader.finish();
}

}  // namespace talvenor
