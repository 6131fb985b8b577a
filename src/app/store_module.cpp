#include "app/store_module.h"

#include "numbers/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

namespace talvenor {

namespace {

// Its place beside the program and in the installed tree (CMake).
constexpr const char* moduleFile = TALVENOR_STORE_MODULE_FILE;
constexpr const char* installedFolder = TALVENOR_STORE_MODULE_FOLDER;

const RecordsStoreModule& loadModule(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(moduleFile));
        if (!QFileInfo(file).isFile())
            continue;
        // An absolute path: the system's loader searches no folder for it.
        QLibrary library(file);
        const auto entry = reinterpret_cast<RecordsStoreEntry>(library.resolve(recordsStoreEntry));
        if (!library.isLoaded())
            throw Failure{storeModuleFailure(StoreModuleProblem::Unloadable, file.toStdString(),
                                             library.errorString().toStdString())};
        if (const RecordsStoreModule* module = entry ? entry(recordsStoreInterface) : nullptr)
            return *module;  // never unloaded: the stores it opens run its code
        library.unload();
        throw Failure{storeModuleFailure(StoreModuleProblem::OtherVersion, file.toStdString())};
    }
    throw Failure{storeModuleFailure(StoreModuleProblem::Missing, folders.join(QStringLiteral(", ")).toStdString())};
}

}  // namespace

QStringList storeModuleFolders()
{
    // Qt reads the program's own path from the system (/proc/self/exe on
    // Linux), not from argv[0] or PATH.
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.absolutePath(), QDir::cleanPath(program.absoluteFilePath(QString::fromLatin1(installedFolder)))};
}

RecordsStoreOpener storeFromModule(QStringList folders)
{
    struct Loaded {
        std::mutex lock;  // the first opening may be a reading ahead on another thread
        const RecordsStoreModule* module = nullptr;
    };
    auto loaded = std::make_shared<Loaded>();
    return [folders = std::move(folders), loaded](const std::string& path) {
        const RecordsStoreModule* module = nullptr;
        {
            const std::lock_guard hold(loaded->lock);
            if (!loaded->module)
                loaded->module = &loadModule(folders);
            module = loaded->module;
        }
        return module->open(path);
    };
}

}  // namespace talvenor
