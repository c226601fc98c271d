#include "update/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

TEST(ProgramFolder, IsTheAbsoluteFolderHoldingThisProgram) {
  const auto folder = ProgramFolder();
  ASSERT_TRUE(folder.has_value());
  ASSERT_FALSE(folder->empty());
  EXPECT_EQ(folder->front(), '/');
  EXPECT_NE(folder->back(), '/');  // this program does not lie in the root folder
  EXPECT_TRUE(std::filesystem::is_regular_file(*folder + "/corvane_update_tests"))
      << "folder: " << *folder;
}

}  // namespace
}  // namespace corvane
