#include "fields/sample_session.h"

#include "fields/key_figures.h"
#include "fields/panel_part.h"
#include "session/snapshot.h"

namespace talvenor {

Sample sampleOfVisiblePanel(const Session& session, const CivilDate& day, const RegionalSettings& settings)
{
    Sample sample;
    sample.date = day;
    sample.panel = session.visiblePanel();
    sample.snapshot = writePanelPart(session.state(), sample.panel);
    sample.figures = keyFigures(session.state(), sample.panel, settings);
    return sample;
}

std::variant<std::vector<Effect>, std::string> openSample(Session& session, std::string_view part)
{
    auto state = readPanelPart(part, session.state());
    if (auto* why = std::get_if<std::string>(&state))
        return *why;
    return session.restore(writeSnapshot(std::get<SessionState>(state)));
}

}  // namespace talvenor
