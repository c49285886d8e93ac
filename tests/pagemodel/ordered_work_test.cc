// SPDX-License-Identifier: MIT
// The preview's work done side by side: what follows each piece runs in
// the order the pieces came, whichever finished first; a failure comes out
// in its turn; and no more than the limit is held at once.
#include "preview/ordered_work.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kesto::testing {
namespace {

using preview::OrderedWork;

// Pieces that wait for one another: piece i finishes only after piece
// i + 1 has, so the last added finishes first.
class Chain {
 public:
  explicit Chain(int pieces) : next_to_finish_(pieces - 1) {}
  void finish(int piece) {
    std::unique_lock<std::mutex> lock(mutex_);
    turn_.wait(lock, [&] { return next_to_finish_ == piece; });
    finished_.push_back(piece);
    --next_to_finish_;
    turn_.notify_all();
  }
  std::vector<int> finished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  int next_to_finish_;
  std::vector<int> finished_;
};

// Each piece of the chain holds a worker until its turn, so there are as
// many workers as pieces in the chain.
TEST(OrderedWork, WhatFollowsRunsInTheOrderAddedWhateverFinishesFirst) {
  const int workers = 4;
  struct {
    const char* what;
    int pieces_alone;
  } cases[] = {
      {"workers from the first piece", 0},
      {"workers after two pieces alone", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int pieces = c.pieces_alone + workers;
    Chain chain(workers);
    std::vector<int> followed, expected;
    {
      OrderedWork work(workers, static_cast<std::size_t>(c.pieces_alone));
      for (int i = 0; i < pieces; ++i) {
        int in_chain = i - c.pieces_alone;
        work.add([&chain, in_chain] {
          if (in_chain >= 0) chain.finish(in_chain);
        },
                 [&followed, i] { followed.push_back(i); }, 1);
        expected.push_back(i);
      }
      work.finish();
    }
    EXPECT_EQ(followed, expected);
    EXPECT_EQ(chain.finished(), (std::vector<int>{3, 2, 1, 0}));
  }
}

TEST(OrderedWork, WithoutWorkersEachPieceIsDoneAsItIsAdded) {
  OrderedWork work(0, 0);
  std::vector<std::string> steps;
  for (int i = 0; i < 3; ++i) {
    work.add([&steps, i] { steps.push_back("work " + std::to_string(i)); },
             [&steps, i] { steps.push_back("then " + std::to_string(i)); }, 1);
    EXPECT_EQ(steps.back(), "then " + std::to_string(i));
  }
  EXPECT_EQ(steps.size(), 6u);
}

TEST(OrderedWork, AFailureComesOutInItsTurn) {
  OrderedWork work(2, 0);
  std::vector<int> followed;
  bool thrown = false;
  try {
    for (int i = 0; i < 5; ++i) {
      work.add([i] {
        if (i == 2) throw std::runtime_error("piece 2");
      },
               [&followed, i] { followed.push_back(i); }, 1);
    }
    work.finish();
  } catch (const std::runtime_error& failure) {
    thrown = std::string(failure.what()) == "piece 2";
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(followed, (std::vector<int>{0, 1}));
}

TEST(OrderedWork, NoMoreIsUnderWayThanTheLimit) {
  const std::size_t workers = 3;
  struct {
    const char* what;
    std::size_t bytes;  ///< each piece's
    std::size_t most_under_way;
  } cases[] = {
      {"small pieces: so many a worker", 1, OrderedWork::pieces_per_worker * workers},
      {"large pieces: one at a time", OrderedWork::most_bytes + 1, 1},
      {"half the bytes: two at a time", OrderedWork::most_bytes / 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t added = 0, followed = 0, most = 0;
    {
      OrderedWork work(workers, 0);
      for (int i = 0; i < 40; ++i) {
        work.add([] {}, [&followed] { ++followed; }, c.bytes);
        ++added;
        most = std::max(most, added - followed);
      }
      work.finish();
    }
    EXPECT_EQ(followed, 40u);
    EXPECT_LE(most, c.most_under_way);
  }
}

}  // namespace
}  // namespace kesto::testing
