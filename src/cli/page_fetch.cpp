/*
 * Runs page fetches and coupon look-ups on one TransferEngine through an AnswerQueue, telling
 * answers apart by tag. Tags below the page count are pages, and higher tags index lookups_
 * shifted by that count. As pages come in, in page order, their records' look-ups are queued in
 * unsent_, and SendLookUps releases them as BatchPace allows. Each answered look-up updates the
 * pace and may drop all waiting ones. AskedForWords and the Progress line turn results and counts
 * into words for the user.
 */
#include "cli/page_fetch.h"

#include <utility>

#include "net/transfer_engine.h"

namespace corvane {

std::string AskedForWords(const AnswerPage& answer) {
  const PageKind kind = answer.kind;
  if (kind == PageKind::kResults) return {};
  // With cookie_site set, the advice ends with the config command for the cookie; without it, a
  // login page only says the program cannot log in.
  const bool cookie_goes_there = answer.cookie_site;
  std::string words(DescribePageKind(kind));
  words += " (it led to " + AddressForMessage(answer.address) + ")";
  const std::string cookie =
      "set that browser's cookie for the site: corvane-cli config set fetch/cookie 'COOKIE'";
  switch (kind) {
    case PageKind::kLogin:
      words += cookie_goes_there ? "; log in to the site in your browser, then " + cookie
                                 : "; this program cannot log in to it";
      break;
    case PageKind::kCheck:
      words += "; open that address in your browser and complete the check there";
      if (cookie_goes_there) words += ", then " + cookie;
      break;
    case PageKind::kNotResults:
    case PageKind::kResults:
      break;
  }
  return words;
}

void Progress::Show(std::size_t pages_in, std::size_t pages, std::size_t lookups_in,
                    std::size_t lookups) {
  if (!shown_) return;
  err_ << "\rcorvane-cli: pages " << pages_in << "/" << pages << ", coupon look-ups " << lookups_in
       << "/" << lookups << std::flush;
}

void Progress::End() {
  if (shown_) err_ << "\r\x1b[K" << std::flush;
}

void PageFetchRun::Run(std::vector<PageFetch> pages) {
  pages_ = std::move(pages);
  TransferEngine engine;
  AnswerQueue queue(engine);
  // arrived_ is sized before any PageIn, because a request refused before sending is taken in at
  // once and PageIn marks it.
  arrived_.assign(pages_.size(), false);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    // A refused request never goes to the queue; its result is taken in right away.
    if (auto refused = RefuseBeforeSending(pages_[i].request)) {
      PageIn(queue, i, std::move(*refused));
    } else {
      queue.Start(pages_[i].request.address, pages_[i].request.options, i);
    }
  }
  Show();
  while (std::optional<AnswerQueue::Answer> answer = queue.Next()) {
    if (answer->tag < pages_.size()) {
      PageFetch& page = pages_[answer->tag];
      PageIn(queue, answer->tag, ReadAnswer(page.request, answer->result));
    } else {
      const LookUp& lookup = lookups_[answer->tag - pages_.size()];
      const QuickQueryResult result = ReadAnswer(lookup.request, answer->result);
      // The pace learns of each ended look-up, and whether it was a refusal, before SendLookUps
      // below asks it for more.
      pace_.Ended(IsRefusal(result.error, result.http_status));
      LookUpIn(lookup, result);
      if (pace_.stopped()) DropUnsent();
      SendLookUps(queue);
    }
    Show();
  }
  DropUnsent();  // the look-ups of pages that came in after the site refused too often
  progress_.End();
}

void PageFetchRun::PageIn(AnswerQueue& queue, std::size_t index, SearchResult result) {
  ++pages_in_;
  pages_[index].result = std::move(result);
  arrived_[index] = true;
  // Look-ups start in page order.
  while (next_lookup_page_ < pages_.size() && arrived_[next_lookup_page_]) {
    StartLookUps(queue, next_lookup_page_++);
  }
}

void PageFetchRun::StartLookUps(AnswerQueue& queue, std::size_t index) {
  const std::vector<ProductRecord>& records = pages_[index].result.records;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Text& name = records[k][Field::kName];
    // Without a name there is nothing to look up by.
    if (name.empty() || !wants_lookup_(pages_[index], records[k])) continue;
    // Records past the bound are only counted in left_out_, never queued.
    if (lookups_.size() >= max_lookups_) {
      ++left_out_;
      continue;
    }
    lookups_.push_back({index, k, QuickQueryRequest(config_, name)});
    unsent_.push_back(lookups_.size() - 1);
  }
  SendLookUps(queue);
}

void PageFetchRun::SendLookUps(AnswerQueue& queue) {
  while (!unsent_.empty() && pace_.MayStart()) {
    const std::size_t index = unsent_.front();
    unsent_.pop_front();
    const LookUp& lookup = lookups_[index];
    // A look-up refused before sending is taken in at once and takes no slot of the pace.
    if (auto refused = RefuseBeforeSending(lookup.request)) {
      LookUpIn(lookup, std::move(*refused));
      continue;
    }
    pace_.Started();
    queue.Start(lookup.request.address, lookup.request.options, pages_.size() + index,
                TransferPriority::kLookUp);
  }
}

void PageFetchRun::DropUnsent() {
  // Each dropped look-up counts as in and as failed, so the progress line counts it too.
  for (const std::size_t index : unsent_) {
    ++lookups_in_;
    // Only the first failure's words are kept; later failures are just counted.
    if (failed_lookups_++ == 0) {
      first_lookup_failure_ = "not asked for " +
                              AddressForMessage(lookups_[index].request.address) +
                              ": the coupon site refused the look-ups before it";
    }
  }
  unsent_.clear();
}

void PageFetchRun::LookUpIn(const LookUp& lookup, const QuickQueryResult& result) {
  ++lookups_in_;
  std::string failure = FailureWords(lookup.request.address, result, result.matches.empty());
  if (failure.empty()) {
    ApplyQuickQueryOfProduct(pages_[lookup.page].result.records[lookup.record], result.matches);
    return;
  }
  // A look-up that failed leaves its record as the page gave it.
  if (failed_lookups_++ == 0) first_lookup_failure_ = std::move(failure);
}

}  // namespace corvane
