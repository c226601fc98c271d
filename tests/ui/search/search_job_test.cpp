// A search job answers once, on the thread that made it, and a deleted job answers never: its
// transfer is cancelled and an answer already on its way reaches nothing.
#include "ui/search/search_job.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "samplesite/sample_site.h"
#include "support/gui_test_support.h"
#include "support/held_pool.h"

namespace corvane {
namespace {

using testing_support::Eventually;
using testing_support::HeldPool;
using testing_support::RecordingDesktop;
using testing_support::WaitFor;

class SearchJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_ = std::make_unique<SampleSite>();
    ASSERT_TRUE(site_->Start());
  }
  // A request for `path` whose reading counts one record per answer.
  SourceRequest<SearchResult> Request(const std::string& path) const {
    return {site_->BaseUrl() + path, FetchOptions{},
            [](std::string_view, SearchResult& result) { result.records.emplace_back(); }};
  }
  // Starts a job for `request`; `answers_` counts what it emits.
  std::unique_ptr<SearchJob> Start(SourceRequest<SearchResult> request) {
    auto job = std::make_unique<SearchJob>(engine_, std::move(request), RequestKind::kPaging, 3);
    QObject::connect(job.get(), &SearchJob::answered, &counter_, [this](const SearchResult& r) {
      ++answers_;
      last_ = r;
    });
    return job;
  }

  TransferEngine engine_;
  std::unique_ptr<SampleSite> site_;
  QObject counter_;
  int answers_ = 0;
  SearchResult last_;
};

TEST_F(SearchJobTest, AnswersOnceWithTheReadPage) {
  auto job = Start(Request("/"));
  EXPECT_EQ(job->kind(), RequestKind::kPaging);
  EXPECT_EQ(job->page(), 3);
  ASSERT_TRUE(WaitFor([this] { return answers_ == 1; }));
  EXPECT_EQ(last_.records.size(), 1u);
  EXPECT_EQ(last_.http_status, 200);
  ASSERT_TRUE(WaitFor([this] { return engine_.Pending() == 0; }));
  RecordingDesktop::Settle();
  EXPECT_EQ(answers_, 1);
}

// A request too long to send is refused without going out, and the refusal comes as an answer
// later, as any answer does, never during the job's making.
TEST_F(SearchJobTest, ARefusedRequestIsAnsweredLater) {
  auto job = Start(Request("/?k=" + std::string(kMaxRequestAddressBytes, 'a')));
  EXPECT_EQ(answers_, 0);
  ASSERT_TRUE(WaitFor([this] { return answers_ == 1; }));
  EXPECT_EQ(last_.error, FetchError::kAddressTooLong);
  EXPECT_TRUE(site_->RequestLog().empty());
}

TEST_F(SearchJobTest, DeletingTheJobCancelsItsTransfer) {
  site_->SetMisbehaviour(Misbehaviour::kNeverAnswers);
  auto job = Start(Request("/"));
  ASSERT_TRUE(WaitFor([this] { return !site_->RequestLog().empty(); }));
  job.reset();
  EXPECT_TRUE(WaitFor([this] { return engine_.Pending() == 0; }));
  RecordingDesktop::Settle();
  EXPECT_EQ(answers_, 0);
}

// The site has answered and the answer waits for a worker to read it when the job goes.
TEST_F(SearchJobTest, AnAnswerOnItsWayWhenTheJobGoesReachesNothing) {
  HeldPool held;  // no event loop until it is let go
  auto job = Start(Request("/"));
  ASSERT_TRUE(Eventually([this] { return engine_.Pending() == 0; }));
  job.reset();
  held.Release();
  RecordingDesktop::Settle();
  EXPECT_EQ(answers_, 0);
}

}  // namespace
}  // namespace corvane
