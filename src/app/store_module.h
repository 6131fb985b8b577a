#pragma once

#include "records/records_store.h"

#include <QStringList>

namespace talvenor {

// The program's own folders for the records' store module, in the order
// searched: its own folder (the build tree), then where the install rules
// put it, relative to the program's (../lib/<multiarch>/talvenor). Never a
// folder from the environment: the module runs with the user's rights.
QStringList storeModuleFolders();

// Opens the records' store through the module first found in `folders`
// (absolute), loaded at the first call and kept for the program's life. A
// module that is missing, cannot be loaded or comes from another build is
// a Failure with the German message (storeModuleFailure), met again at the
// next call, so that a module installed meanwhile is found.
RecordsStoreOpener storeFromModule(QStringList folders);

}  // namespace talvenor
