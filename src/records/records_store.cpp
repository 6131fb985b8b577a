#include "records/records_store.h"

#include "session/shell_texts.h"
#include "text/slots.h"

namespace talvenor {

std::string recordsDatabasePath(const char* xdgDataHome, const char* home)
{
    if (xdgDataHome && *xdgDataHome == '/')
        return std::string(xdgDataHome) + "/talvenor/felder.sqlite";
    if (home && *home)
        return std::string(home) + "/.local/share/talvenor/felder.sqlite";
    return {};
}

std::string storeModuleFailure(StoreModuleProblem problem, std::string_view where, std::string_view reason)
{
    switch (problem) {
    case StoreModuleProblem::Missing:
        return fillSlots(shellText(ShellText::StoreModuleMissing), {where});
    case StoreModuleProblem::Unloadable:
        return fillSlots(shellText(ShellText::StoreModuleUnloadable), {where, reason});
    case StoreModuleProblem::OtherVersion:
        break;
    }
    return fillSlots(shellText(ShellText::StoreModuleOtherVersion), {where});
}

}  // namespace talvenor
