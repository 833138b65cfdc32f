/*
 * Keeps each track's keys sorted by row, one key a row: SetKey and DeleteKey find a row by binary
 * search, SetKeys sorts and dedupes a whole list, and every change bumps the revision. ValueAt
 * blends two neighbouring keys through the earlier key's interpolation shape. TSyncTrackSet hands
 * out indices in the order of first Add.
 */
#include "demo/TSyncTrack.h"

#include <algorithm>
#include <cmath>

namespace {
bool RowBefore(const TSyncKey& key, int32_t row)
{
    return key.row < row;
}

// Maps the fraction t (0 up to below 1) of the way between two keys onto the share of the value
// change; Step gives 0, so the earlier key's value holds. At t = 0.5, Smooth gives 0.5 and Ramp
// 0.25.
float Shape(TKeyInterpolation interpolation, double t)
{
    switch (interpolation) {
    case TKeyInterpolation::Step: return 0.0f;
    case TKeyInterpolation::Linear: return static_cast<float>(t);
    case TKeyInterpolation::Smooth: return static_cast<float>(t * t * (3.0 - 2.0 * t));
    case TKeyInterpolation::Ramp: return static_cast<float>(t * t);
    }
    return 0.0f;
}
}  // namespace

void TSyncTrack::SetKey(const TSyncKey& key)
{
    // lower_bound finds the first key at or after the row, which is both where an equal row sits
    // and where a new key keeps the order.
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.row, RowBefore);
    if (at != keys_.end() && at->row == key.row) {
        *at = key;
    } else {
        keys_.insert(at, key);
    }
    ++revision_;
}

bool TSyncTrack::DeleteKey(int32_t row)
{
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), row, RowBefore);
    if (at == keys_.end() || at->row != row) {
        return false;
    }
    keys_.erase(at);
    ++revision_;
    return true;
}

void TSyncTrack::SetKeys(std::vector<TSyncKey> keys)
{
    // Stable, so of the keys at one row the last given stays.
    std::stable_sort(keys.begin(), keys.end(), [](const TSyncKey& a, const TSyncKey& b) { return a.row < b.row; });
    std::vector<TSyncKey> unique;
    unique.reserve(keys.size());
    for (const TSyncKey& key : keys) {
        if (!unique.empty() && unique.back().row == key.row) {
            unique.back() = key;
        } else {
            unique.push_back(key);
        }
    }
    keys_ = std::move(unique);
    ++revision_;
}

float TSyncTrack::ValueAt(double row) const
{
    if (keys_.empty()) {
        return 0.0f;
    }
    // The first key after the row: the one before it leads there.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), row,
                                       [](double r, const TSyncKey& key) { return r < static_cast<double>(key.row); });
    if (next == keys_.begin()) {
        return keys_.front().value;
    }
    if (next == keys_.end()) {
        return keys_.back().value;
    }
    const TSyncKey& from = *(next - 1);
    // Rows are unique, so the span is positive and t lies in [0, 1): keys at rows 4 (value 1,
    // linear) and 8 (value 3) give t = 0.5 and value 2 at row 6.
    const double t = (row - from.row) / (static_cast<double>(next->row) - from.row);
    return from.value + (next->value - from.value) * Shape(from.interpolation, t);
}

int32_t TSyncTrackSet::Add(const std::string& name)
{
    const auto known = indices_.find(name);
    if (known != indices_.end()) {
        return known->second;
    }
    // The index is the count before the push, so the first name gets 0 and a repeated name keeps
    // its index.
    const auto index = static_cast<int32_t>(tracks_.size());
    tracks_.emplace_back(name);
    indices_.emplace(name, index);
    return index;
}

int32_t TSyncTrackSet::Find(const std::string& name) const
{
    const auto known = indices_.find(name);
    return known == indices_.end() ? -1 : known->second;
}
