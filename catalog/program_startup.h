// Bringing up and down everything below the catalog, in the documented
// order: the support library, the table engine, the dataset layer, then the
// expression parser, the memo files and the index engine, which attach to the
// engine's hook tables.
#pragma once

namespace catalog {

void StartUpEngine();
// Closes every work area still open.
void ShutDownEngine();

}  // namespace catalog
