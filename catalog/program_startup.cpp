#include "catalog/program_startup.h"

#include "dataset/dataset_startup.h"
#include "engine/startup.h"
#include "index/index_startup.h"
#include "memo/memo_startup.h"
#include "parser/parser_startup.h"
#include "support/support_startup.h"

namespace catalog {

void StartUpEngine() {
  support::SupportStartup();
  engine::EngineStartup();
  dataset::DatasetStartup();
  parser::ParserStartup();
  memo::MemoStartup();
  mdx::IndexStartup();
}

void ShutDownEngine() { engine::EngineShutdown(); }

}  // namespace catalog
