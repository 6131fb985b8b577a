#include "app/store_module.h"

#include "numbers/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <mutex>
#include <string>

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
        // The system's loader itself, given the absolute path, opens that
        // very file (QLibrary would try a "haswell/" folder beside it
        // first), and binds every symbol now: a module whose libraries lack
        // one is refused here, in German, rather than ending the program at
        // its first call.
        const std::string path = QFile::encodeName(file).toStdString();
        ::dlerror();
        void* const library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* const why = ::dlerror();
            throw Failure{storeModuleFailure(StoreModuleProblem::Unloadable, file.toStdString(), why ? why : "")};
        }
        const auto entry = reinterpret_cast<RecordsStoreEntry>(::dlsym(library, recordsStoreEntry));
        if (const RecordsStoreModule* module = entry ? entry(recordsStoreInterface) : nullptr)
            return *module;  // never unloaded: the stores it opens run its code
        ::dlclose(library);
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
