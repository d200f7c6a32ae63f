/*
 * Pins down how TSubject calls its observers: in the order of attachment, once for each entry, and
 * at once on Attach. The recorders of a test write to one shared log, so the log shows the order
 * across observers. Because attaching itself notifies, tests clear the log before they look at a
 * single pass.
 */
#include "Observer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Writes its name down before it throws, so a failing observer still shows up in the log.
struct Recorder : IObserver {
  Recorder(std::vector<String>& log, String name) : log(log), name(std::move(name)) {}
  void Update() override {
    log.push_back(name);
    if (fail) throw std::runtime_error("update failed");
  }
  std::vector<String>& log;
  String name;
  bool fail = false;
};

TEST(ObserverTest, AttachNotifiesEveryoneInOrder) {
  std::vector<String> log;
  Recorder a(log, "a"), b(log, "b");
  TSubject subject;
  subject.Notify();
  EXPECT_TRUE(log.empty());
  subject.Attach(&a);
  EXPECT_EQ(log, (std::vector<String>{"a"}));
  subject.Attach(&b);
  // The second Attach notifies both observers, which adds "a" and "b" to the "a" of the first.
  EXPECT_EQ(log, (std::vector<String>{"a", "a", "b"}));
  log.clear();
  subject.Detach(&a);
  EXPECT_TRUE(log.empty());
  subject.Notify();
  EXPECT_EQ(log, (std::vector<String>{"b"}));
}

TEST(ObserverTest, RepeatedEntriesAndDetachErrors) {
  std::vector<String> log;
  Recorder a(log, "a"), b(log, "b");
  TSubject subject;
  subject.Attach(&a);
  subject.Attach(&b);
  subject.Attach(&a);
  log.clear();
  subject.Notify();
  EXPECT_EQ(log, (std::vector<String>{"a", "b", "a"}));
  subject.Detach(&a);  // only the first entry goes
  log.clear();
  subject.Notify();
  EXPECT_EQ(log, (std::vector<String>{"b", "a"}));
  subject.Detach(&a);
  try {
    // Both entries of a are gone, so the search yields -1, and that index appears in the error.
    subject.Detach(&a);
    ADD_FAILURE();
  } catch (EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
  }
  log.clear();
  subject.Notify();
  EXPECT_EQ(log, (std::vector<String>{"b"}));
}

TEST(ObserverTest, FailingObserverStopsThePass) {
  std::vector<String> log;
  Recorder a(log, "a"), b(log, "b");
  TSubject subject;
  subject.Attach(&a);
  subject.Attach(&b);
  // Set only after both are attached, since Attach notifies too and would already throw.
  a.fail = true;
  log.clear();
  EXPECT_THROW(subject.Notify(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<String>{"a"}));
}

}  // namespace
