// Shared pieces of the dataset tests: a message box recorder, the catalog's
// field list and a fixture with the engine at its start-up state, US
// conventions and a temporary folder.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/file_dataset.h"
#include "dataset/message_channel.h"
#include "platform/format_settings.h"
#include "support/ui_services.h"
#include "tests/common/engine_tables.h"

namespace testing_dataset {

// The message of the exception an action throws, "(no exception)" when none.
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no exception)";
}

// Records the texts of message boxes instead of showing them.
class RecordingUi : public support::UiServices {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned) override {
    texts.push_back(text);
    captions.push_back(caption);
    return support::IDOK;
  }
  std::vector<std::string> texts;
  std::vector<std::string> captions;
};

// The catalog table's field list.
inline std::vector<std::string> CatalogFields() {
  return {"title, C, 80, 0", "author, C, 80, 0", "publisher, C, 80, 0", "year, N, 4, 0",
          "genre, C, 80, 0", "tags, C, 254, 0",  "file, C, 254, 0"};
}

class DatasetTest : public testing_support::QuietEngineTest {
 protected:
  void SetUp() override {
    platform::ResetFormatSettings();
    QuietEngineTest::SetUp();
    dataset::SetMessageMode(dataset::kMessageBoxMode);
    previous_ui_ = support::InstallUiServices(&ui_);
  }
  void TearDown() override {
    support::InstallUiServices(previous_ui_);
    QuietEngineTest::TearDown();
    platform::ResetFormatSettings();
  }

  std::string PathOf(const std::string& name) const { return temp_.File(name); }

  // A closed table component named "dbf" for the file, with the field list.
  std::unique_ptr<dataset::TVxDbf> MakeDbf(const std::string& file,
                                           const std::vector<std::string>& fields = CatalogFields()) {
    auto dbf = std::make_unique<dataset::TVxDbf>();
    dbf->SetName("dbf");
    dbf->DbfFields() = fields;
    dbf->SetDbfFileName(PathOf(file));
    return dbf;
  }
  std::unique_ptr<dataset::TVxDbf> OpenDbf(const std::string& file,
                                           const std::vector<std::string>& fields = CatalogFields()) {
    auto dbf = MakeDbf(file, fields);
    dbf->Open();
    return dbf;
  }

  RecordingUi ui_;

 private:
  support::UiServices* previous_ui_ = nullptr;
};

}  // namespace testing_dataset
