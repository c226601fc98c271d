// Bodies saved to disk: written while they arrive, into a hidden file beside the target that only
// a commit moves into place; a cancelled or failed transfer leaves nothing behind.
#include "net/body_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "net/transfer_engine.h"
#include "support/eventually.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing_support::Eventually;

using namespace std::chrono_literals;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// The size of the one hidden file in `folder`, or -1 when there is none (any more).
long HiddenFileSize(const TempFolder& folder) {
  // Returns at the first name starting with "." and does not look for a second, so it assumes at
  // most one hidden file. A file removed between the listing and file_size is reported through the
  // error code as -1 instead of throwing.
  for (const std::string& name : folder.Entries()) {
    if (!name.starts_with(".")) continue;
    std::error_code gone;
    const std::uintmax_t size = std::filesystem::file_size(folder / name, gone);
    return gone ? -1 : static_cast<long>(size);
  }
  return -1;
}

// Sends 64 KiB, then the rest once the test lets it.
class HalfwayServer {
 public:
  // The handler captures this. The mutex, condition variable and flag are declared before server_,
  // so they are built before the server starts and outlive it.
  HalfwayServer()
      : server_([this](httplib::Server& s) {
          s.Get("/file", [this](const httplib::Request&, httplib::Response& response) {
            // Announces 2 * kHalf = 131072 bytes. At offset 0 it writes kHalf 'a' bytes at once.
            // At offset 65536 it blocks until Release, then writes kHalf 'b' bytes.
            response.set_content_provider(
                2 * kHalf, "application/octet-stream",
                [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                  if (offset >= kHalf) {
                    std::unique_lock lock(mutex_);
                    // The predicate covers a Release that came before the wait began, as well as
                    // spurious wake-ups.
                    released_.wait(lock, [this] { return released_flag_; });
                  }
                  return sink.write(std::string(kHalf, offset == 0 ? 'a' : 'b').data(), kHalf);
                });
          });
        }) {}
  // Releasing before server_ is destroyed lets a handler still blocked on the second half return,
  // so the server can stop.
  ~HalfwayServer() { Release(); }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_flag_ = true;
    released_.notify_all();
  }
  std::string Url() const { return server_.Url("/file"); }
  static constexpr std::size_t kHalf = 64 * 1024;

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool released_flag_ = false;
  testing::LoopbackServer server_;
};

TEST(BodyFileTest, ABodyIsOnDiskWhileItArrivesAndInPlaceOnlyOnceCommitted) {
  HalfwayServer server;
  TempFolder folder;
  WriteFile(folder / "Corvane.rar", "good old file");
  TransferEngine engine;
  std::mutex mutex;
  std::condition_variable arrived;
  std::optional<FetchResult> result;
  FetchOptions options;
  options.save_to = folder / "Corvane.rar";
  engine.Start(server.Url(), options, [&](FetchResult r) {
    const std::lock_guard lock(mutex);
    result = std::move(r);
    arrived.notify_all();
  });
  // Exactly kHalf bytes in the hidden file while the second half is held back shows the body is
  // written as it arrives, not at the end.
  ASSERT_TRUE(Eventually([&] { return HiddenFileSize(folder) == HalfwayServer::kHalf; }))
      << "the first half is on disk before the rest arrives";
  EXPECT_EQ(ReadFile(folder / "Corvane.rar"), "good old file");
  server.Release();
  {
    // The callback runs on the engine's thread. The mutex and condition variable hand its result
    // to this thread, waiting at most 10 s.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(arrived.wait_for(lock, 10s, [&] { return result.has_value(); }));
  }
  ASSERT_EQ(result->error, FetchError::kNone) << result->message;
  EXPECT_TRUE(result->body.empty()) << "the body is not held in memory";
  ASSERT_NE(result->file, nullptr);
  EXPECT_EQ(result->file->size(), 2 * HalfwayServer::kHalf);
  EXPECT_EQ(ReadFile(folder / "Corvane.rar"), "good old file") << "not in place before Commit";
  ASSERT_TRUE(result->file->Commit()) << result->file->error();
  EXPECT_EQ(ReadFile(folder / "Corvane.rar"),
            std::string(HalfwayServer::kHalf, 'a') + std::string(HalfwayServer::kHalf, 'b'));
  // After Commit the hidden file is gone and only the target remains.
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"Corvane.rar"});
}

// A transfer cancelled half-way, or an engine that goes away under it, and a good result dropped
// without a commit, all leave only the old file.
TEST(BodyFileTest, NothingButTheOldFileIsLeftWhenTheBodyIsNotCommitted) {
  enum class End { kCancel, kEngineGone, kResultDropped };
  for (const End end : {End::kCancel, End::kEngineGone, End::kResultDropped}) {
    SCOPED_TRACE(static_cast<int>(end));
    HalfwayServer server;
    TempFolder folder;
    WriteFile(folder / "corvq.rar", "good old file");
    FetchOptions options;
    options.save_to = folder / "corvq.rar";
    {
      // The engine lives in this inner scope. For kEngineGone, leaving the scope destroys it
      // mid-transfer. For kResultDropped, the FetchResult the callback takes by value is discarded
      // there without a commit.
      TransferEngine engine;
      std::atomic<bool> ended = false;
      const TransferId id = engine.Start(server.Url(), options, [&](FetchResult) { ended = true; });
      // Each ending starts from the same point: the first half is on disk and the second is still
      // held.
      ASSERT_TRUE(Eventually([&] { return HiddenFileSize(folder) == HalfwayServer::kHalf; }));
      if (end == End::kCancel) {
        engine.Cancel(id);
        // Cancel alone, with the engine still alive, removes the hidden file.
        EXPECT_TRUE(Eventually([&] { return HiddenFileSize(folder) == -1; }));
      } else if (end == End::kResultDropped) {
        server.Release();
        EXPECT_TRUE(Eventually([&] { return ended.load(); }));
      }
    }
    // Checked once the engine's scope has ended, so every ending has run its cleanup.
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"corvq.rar"});
    EXPECT_EQ(ReadFile(folder / "corvq.rar"), "good old file");
  }
}

}  // namespace
}  // namespace corvane
