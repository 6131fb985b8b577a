#include "fields/chart_svg.h"

#include <cmath>
#include <cstdlib>

namespace talvenor {

namespace {

std::string escapeXml(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string coordinate(double x)
{
    return std::to_string(std::llround(x * 10) / 10) + "." + std::to_string(std::llabs(std::llround(x * 10) % 10));
}

}  // namespace

std::string chartSvg(const ChartDrawing& c)
{
    const auto line = [](const ChartDrawing::Line& l, const char* cls) {
        return "<line class=\"" + std::string(cls) + "\" x1=\"" + coordinate(l.x1) + "\" y1=\"" + coordinate(l.y1) +
               "\" x2=\"" + coordinate(l.x2) + "\" y2=\"" + coordinate(l.y2) + "\"/>";
    };
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" role=\"img\" viewBox=\"0 0 " +
                      coordinate(c.width) + " " + coordinate(c.height) + "\" aria-label=\"" + escapeXml(c.description) +
                      "\">";
    out += "<rect class=\"band\" x=\"" + coordinate(c.band.x) + "\" y=\"" + coordinate(c.band.y) + "\" width=\"" +
           coordinate(c.band.width) + "\" height=\"" + coordinate(c.band.height) + "\"/>";
    for (const auto& g : c.grid)
        out += line(g, "grid");
    for (const auto& d : c.data)
        out += line(d, "data");
    if (c.forecast)
        out += line(*c.forecast, "forecast");
    for (const auto& d : c.dots)
        out += "<circle class=\"dot\" cx=\"" + coordinate(d.x) + "\" cy=\"" + coordinate(d.y) + "\" r=\"4\"/>";
    for (const auto& l : c.labels)
        out += "<text x=\"" + coordinate(l.x) + "\" y=\"" + coordinate(l.y) + "\"" +
               (l.alignRight ? " text-anchor=\"end\"" : "") + ">" + escapeXml(l.text) + "</text>";
    return out + "</svg>";
}

}  // namespace talvenor
