/*
 * Builds the start-up choices and runs the subsystem start-ups in a fixed order, from the support
 * library up to the index engine.
 */
#include "dataset/system_startup.h"

#include <utility>

#include "dataset/dataset_startup.h"
#include "engine/startup.h"
#include "index/index_startup.h"
#include "memo/memo_startup.h"
#include "parser/parser_startup.h"
#include "support/support_startup.h"

namespace dataset {

SystemStartupChoices KeepingSupportConventions(std::optional<platform::UserLanguage> language) {
  SystemStartupChoices choices;
  choices.language = std::move(language);
  // With this off, StartUpSystem skips the dataset conventions step entirely and would ignore any
  // conventions given.
  choices.adopt_conventions = false;
  return choices;
}

SystemStartupChoices FixedConventions(const platform::UserLanguage& language,
                                      const platform::LocaleConventions& conventions) {
  SystemStartupChoices choices;
  choices.language = language;
  choices.conventions = conventions;
  return choices;
}

void StartUpSystem(const SystemStartupChoices& choices) {
  if (choices.language) {
    support::SupportStartupFor(*choices.language);
  } else {
    support::SupportStartup();
  }
  engine::EngineStartup();
  // Must stay ahead of the parser, memo and index start-ups, which attach their hooks; run after
  // them, it would detach what they had just attached.
  engine::DetachSubsystems();
  if (choices.adopt_conventions) {
    if (choices.conventions) {
      DatasetStartupWith(*choices.conventions);
    } else {
      DatasetStartup();
    }
  }
  parser::ParserStartup();
  memo::MemoStartup();
  mdx::IndexStartup();
}

void ShutDownSystem() { engine::EngineShutdown(); }

}  // namespace dataset
