#include "app/desktop_start.h"
#include "session/shell_texts.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts when it cannot reach a display; say so in words instead.
bool displayAvailable()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        const std::string_view message = talvenor::shellText(talvenor::ShellText::NoDisplay);
        std::fwrite(message.data(), 1, message.size(), stderr);
        return 2;
    }
    // A file-size limit should fail the export with a message, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication app(argc, argv);
    talvenor::DesktopStart start(app);
    const QStringList arguments = QApplication::arguments();
    start.show(arguments.size() > 1 ? std::optional(arguments.at(1)) : std::nullopt);
    return app.exec();
}
