// The page's module: the shell's acts as the scripts call them.

#include "web_shell.h"

#include <emscripten/bind.h>

// Runs when the module starts and registers the class with embind. The quoted strings are the
// names the scripts call, so changing one breaks the page while the C++ still builds. Argument and
// result types are taken from the member pointers, so an overloaded method would be ambiguous here
// and need its signature spelled out.
EMSCRIPTEN_BINDINGS(talvenor)
{
    // A script creates the shell with new and has to call delete() to free it, since the object
    // lives in the module's memory. Each instance has its own session and records, so the page
    // must keep using the same one. Strings cross as UTF-8 text, which is why raw file bytes are
    // passed as val instead. archiveName is static and therefore a class_function, called on the
    // class and not on an instance.
    emscripten::class_<talvenor::WebShell>("WebShell")
        .constructor<>()
        .function("edit", &talvenor::WebShell::edit)
        .function("tick", &talvenor::WebShell::tick)
        .function("type", &talvenor::WebShell::type)
        .function("key", &talvenor::WebShell::key)
        .function("visiblePanel", &talvenor::WebShell::visiblePanel)
        .function("click", &talvenor::WebShell::click)
        .function("snapshot", &talvenor::WebShell::snapshot)
        .function("restore", &talvenor::WebShell::restore)
        .function("undoClear", &talvenor::WebShell::undoClear)
        .function("forgetUndo", &talvenor::WebShell::forgetUndo)
        .function("revision", &talvenor::WebShell::revision)
        .function("buttonRole", &talvenor::WebShell::buttonRole)
        .function("menuPanel", &talvenor::WebShell::menuPanel)
        .function("exportReadLimit", &talvenor::WebShell::exportReadLimit)
        .function("openExport", &talvenor::WebShell::openExport)
        .function("openFailed", &talvenor::WebShell::openFailed)
        .function("text", &talvenor::WebShell::text)
        .function("registers", &talvenor::WebShell::registers)
        .function("seedRecords", &talvenor::WebShell::seedRecords)
        .function("loadRecords", &talvenor::WebShell::loadRecords)
        .function("reloadRecords", &talvenor::WebShell::reloadRecords)
        .function("saveSample", &talvenor::WebShell::saveSample)
        .function("fieldRows", &talvenor::WebShell::fieldRows)
        .function("sampleRows", &talvenor::WebShell::sampleRows)
        .function("forecastLine", &talvenor::WebShell::forecastLine)
        .function("chartSvg", &talvenor::WebShell::chartSvg)
        .function("clampedTarget", &talvenor::WebShell::clampedTarget)
        .function("report", &talvenor::WebShell::report)
        .function("openSample", &talvenor::WebShell::openSample)
        .function("moveSample", &talvenor::WebShell::moveSample)
        .function("deleteSample", &talvenor::WebShell::deleteSample)
        .function("undoDelete", &talvenor::WebShell::undoDelete)
        .function("seasonCsv", &talvenor::WebShell::seasonCsv)
        .function("exportArchive", &talvenor::WebShell::exportArchive)
        .class_function("archiveName", &talvenor::WebShell::archiveName)
        .function("importArchive", &talvenor::WebShell::importArchive)
        .function("margins", &talvenor::WebShell::margins)
        .function("fieldText", &talvenor::WebShell::fieldText);
}
