// Builds the table package's item file (big-endian: s8 N, then per item two
// length-prefixed texts, category, extra 1 and extra 2) and its item-order
// table (u16 L, then pairs: the item at list position k, the list position
// of item k).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ItemBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    struct Item {
        // Skipped by the reader; their lengths are byte counts.
        std::string text1;
        std::string text2;
        int category = 0;
        int icon = 0;  // extra 1
        int extra2 = 0;
    };

    ItemBuilder& add(const Item& item);
    // Damage and extras: the count written instead of the real one, bytes
    // after the last record.
    ItemBuilder& setCount(int n);
    ItemBuilder& trailing(const Bytes& bytes);
    Bytes build() const;

    // The order table of the given pairs (item shown at k, position of k).
    static Bytes order(const std::vector<std::pair<int, int>>& pairs);
    // The order table listing `shown` top to bottom; position of item k is
    // its place in `shown`.
    static Bytes orderOf(const std::vector<int>& shown);
    // An order table with L written as given and these bytes after it.
    static Bytes rawOrder(int length, const Bytes& bytes);

private:
    std::vector<Item> m_items;
    std::optional<int> m_count;
    Bytes m_trailing;
};
