// The records' table of each kind: how times rank, and what a win, a loss, a reset and a merge of
// two sections do to the times, the counts and the streaks.
#include "settings/records.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace orlvane {

bool ranksBefore(const BestTime& a, const BestTime& b) {
  // To the hundredth, as the table shows them: a thousandth is no race anyone can see.
  if (a.ms / 10 != b.ms / 10) return a.ms / 10 < b.ms / 10;
  return a.date < b.date;  // ISO dates order as text
}

std::size_t KindRecords::placeFor(const BestTime& time) const {
  const auto at = std::upper_bound(best.begin(), best.end(), time, ranksBefore);
  const auto place = static_cast<std::size_t>(at - best.begin());
  return place < kBestTimesKept ? place + 1 : 0;
}

std::size_t KindRecords::enter(const BestTime& time) {
  const std::size_t place = placeFor(time);
  if (place == 0) return 0;
  best.insert(best.begin() + static_cast<std::ptrdiff_t>(place - 1), time);
  if (best.size() > kBestTimesKept) best.resize(kBestTimesKept);
  return place;
}

void KindRecords::merge(KindRecords&& from) {
  best.insert(best.end(), from.best.begin(), from.best.end());
  std::stable_sort(best.begin(), best.end(), ranksBefore);
  if (best.size() > kBestTimesKept) best.resize(kBestTimesKept);
  played = std::min(played + from.played, kMaxCount);
  won = std::min(won + from.won, kMaxCount);
  streak = std::min(streak, from.streak);
  best_streak = std::max(best_streak, from.best_streak);
  last_played = std::max(last_played, from.last_played);  // ISO date-times order as text
  for (std::string& line : from.other_lines) other_lines.push_back(std::move(line));
}

const KindRecords* RecordBook::find(const std::string& key) const {
  const auto it = kinds_.find(key);
  return it == kinds_.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::string, const KindRecords*>> RecordBook::recentKinds() const {
  std::vector<std::pair<std::string, const KindRecords*>> out;
  for (const auto& [key, k] : kinds_) {
    if (k.played > 0 || !k.best.empty()) out.emplace_back(key, &k);  // a reset kind is no longer played
  }
  // The map is in name order already; a stable sort keeps it among equal dates.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second->last_played > b.second->last_played;
  });
  return out;
}

std::size_t RecordBook::recordWin(const std::string& key, const BestTime& time, bool timed,
                                  const std::string& when) {
  KindRecords& k = kinds_[key];
  if (!when.empty()) k.last_played = when;
  k.played = std::min(k.played + 1, kMaxCount);
  k.won = std::min(k.won + 1, kMaxCount);
  k.streak = std::min(k.streak + 1, kMaxCount);
  k.best_streak = std::max(k.best_streak, k.streak);
  return timed ? k.enter(time) : 0;
}

void RecordBook::recordLoss(const std::string& key, const std::string& when) {
  KindRecords& k = kinds_[key];
  if (!when.empty()) k.last_played = when;
  k.played = std::min(k.played + 1, kMaxCount);
  k.streak = 0;
}

void RecordBook::reset(const std::string& key) {
  const auto it = kinds_.find(key);
  if (it == kinds_.end()) return;
  std::vector<std::string> kept = std::move(it->second.other_lines);
  it->second = KindRecords{};
  it->second.other_lines = std::move(kept);
}

}  // namespace orlvane
