#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/list/LinkList.h"

namespace sifterly::test {

// Every URL of the list in display order.
inline std::vector<std::string> allURLs(const LinkList& list) {
  std::vector<std::string> urls;
  for (std::size_t i = 0; i < list.Count(); ++i)
    urls.push_back(list.GetURL(i));
  return urls;
}

// A listener that keeps its own copy of the list's URLs from the change
// notifications alone, as a view's model would, and checks at every call
// that the list shows what the notification promises.
class ListMirror : public LinkListListener {
 public:
  explicit ListMirror(LinkList& list) : list_(list) { list_.AddListener(this); }
  ~ListMirror() override { list_.RemoveListener(this); }

  std::vector<std::string> urls;
  std::vector<std::string> events;

  void rowsAboutToBeInserted(std::size_t first, std::size_t count) override {
    events.push_back("insert " + std::to_string(first) + " " + std::to_string(count));
    EXPECT_EQ(list_.AnnouncedCount(), urls.size());
    EXPECT_LE(first, urls.size());
  }
  void rowsInserted(std::size_t first, std::size_t count) override {
    EXPECT_EQ(list_.AnnouncedCount(), urls.size() + count);
    std::vector<std::string> added;
    for (std::size_t i = first; i < first + count; ++i)
      added.push_back(list_.GetURL(i));
    urls.insert(urls.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
  }
  void rowsAboutToBeRemoved(std::size_t first, std::size_t count) override {
    events.push_back("remove " + std::to_string(first) + " " + std::to_string(count));
    ASSERT_LE(first + count, urls.size());
    EXPECT_EQ(list_.AnnouncedCount(), urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
      EXPECT_EQ(list_.GetURL(i), urls[i]) << i;
  }
  void rowsRemoved(std::size_t first, std::size_t count) override {
    urls.erase(urls.begin() + static_cast<std::ptrdiff_t>(first),
               urls.begin() + static_cast<std::ptrdiff_t>(first + count));
    EXPECT_EQ(list_.AnnouncedCount(), urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
      EXPECT_EQ(list_.GetURL(i), urls[i]) << i;
  }
  void rowsAboutToBeReordered() override { events.push_back("reorder"); }
  void rowsReordered(const std::vector<std::size_t>& oldToNew) override {
    ASSERT_EQ(oldToNew.size(), urls.size());
    std::vector<std::string> moved(urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
      moved[oldToNew[i]] = urls[i];
    urls = moved;
  }
  void selectionChanged() override { events.push_back("selection"); }
  void captionChanged(int column) override {
    events.push_back("caption " + std::to_string(column));
  }

  // The mirror agrees with the list (outside a batch).
  void expectInStep() const {
    ASSERT_EQ(urls.size(), list_.Count());
    for (std::size_t i = 0; i < urls.size(); ++i)
      EXPECT_EQ(list_.GetURL(i), urls[i]) << i;
  }

 private:
  LinkList& list_;
};

}  // namespace sifterly::test
