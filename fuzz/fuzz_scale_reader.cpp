// Any bytes given to a connected scale's reader, as serial reads of any
// length and Bluetooth notifications in any order: it never crashes, its
// buffer never grows past a line's cap, a taken reading is always a stable
// one within the scale's range shown just before it, never two are taken
// without a reading near zero between them, and the serial events do not
// depend on where the reads split the bytes.
//
// The input is a run of chunks, each a control byte and up to 63 bytes:
// bit 6 of the control byte makes the chunk a Bluetooth notification, its
// low six bits the chunk's length.

#include "fuzz_checks.h"
#include "scale/scale_reader.h"
#include "scale/scale_texts.h"

#include <string>
#include <vector>

using namespace talvenor;
using talvenor::fuzz::check;

namespace {

void checkEvents(const std::vector<ScaleEvent>& events, bool& returned, const ScaleEvent*& lastShown)
{
    for (const ScaleEvent& e : events) {
        check(!scaleEventText(e).empty(), "every event has a text");
        switch (e.kind) {
        case ScaleEventKind::unreadable:
            check(e.error != WeightMeasurementError::none, "an unreadable packet names its error");
            lastShown = nullptr;
            break;
        case ScaleEventKind::shown:
            if (e.reading.state != ScaleState::overload) {
                check(e.reading.grams == scaleGrams(e.reading.value, e.reading.unit), "grams of the value shown");
                check(e.reading.grams >= -scaleMaxGrams && e.reading.grams <= scaleMaxGrams,
                      "a reading beyond the range is an overload");
                if (e.reading.grams < scaleNearZeroGrams)
                    returned = true;
            }
            if (e.unloadFirst)
                check(!returned && e.reading.state == ScaleState::stable, "unload only while a plant is on");
            lastShown = &e;
            break;
        case ScaleEventKind::taken:
            check(lastShown && lastShown->reading == e.reading, "a taken reading was shown just before");
            check(e.reading.state == ScaleState::stable, "only a stable reading is taken");
            check(e.reading.grams >= scaleNearZeroGrams && e.reading.grams <= scaleMaxGrams,
                  "a taken reading lies within the scale's range");
            check(returned, "never two taken without a return to zero");
            returned = false;
            lastShown = nullptr;
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    ScaleReader reader;
    std::vector<ScaleEvent> serialEvents;
    std::string serialBytes;
    bool anyPacket = false;
    bool returned = true;
    for (std::size_t i = 0; i < size;) {
        const unsigned char control = data[i++];
        std::size_t n = control & 0x3F;
        if (n > size - i)
            n = size - i;
        const unsigned char* chunk = data + i;
        i += n;
        std::vector<ScaleEvent> events;
        if (control & 0x40) {
            anyPacket = true;
            events = reader.feedWeightMeasurement({chunk, n});
        } else {
            const std::string_view bytes(reinterpret_cast<const char*>(chunk), n);
            serialBytes += bytes;
            events = reader.feed(bytes);
            serialEvents.insert(serialEvents.end(), events.begin(), events.end());
        }
        check(reader.bufferedBytes() <= scaleMaxLineBytes, "the buffer stays within a line's cap");
        const ScaleEvent* lastShown = nullptr;
        checkEvents(events, returned, lastShown);
        check(reader.ready() == returned, "ready exactly after a return to zero");
    }
    if (!anyPacket) {
        ScaleReader whole;
        check(whole.feed(serialBytes) == serialEvents, "the same events however the reads split the bytes");
    }
    return 0;
}
