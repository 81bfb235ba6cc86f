/*
 * Forwards engine startup and shutdown to the dataset layer.
 */
#include "catalog/program_startup.h"

#include "dataset/system_startup.h"

namespace catalog {

void StartUpEngine() { dataset::StartUpSystem(); }

void ShutDownEngine() { dataset::ShutDownSystem(); }

}  // namespace catalog
