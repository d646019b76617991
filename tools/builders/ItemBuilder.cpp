/*
 * Serialises two separate tables: build() writes the collected item records, while the static
 * order functions work from their arguments alone. orderOf() computes the pairs, order() flattens
 * them and rawOrder() puts the length in front.
 */
#include "tools/builders/ItemBuilder.h"

ItemBuilder& ItemBuilder::add(const Item& item) {
    m_items.push_back(item);
    return *this;
}

ItemBuilder& ItemBuilder::setCount(int n) {
    m_count = n;
    return *this;
}

ItemBuilder& ItemBuilder::trailing(const Bytes& bytes) {
    m_trailing = bytes;
    return *this;
}

ItemBuilder::Bytes ItemBuilder::build() const {
    Bytes out{static_cast<uint8_t>(m_count.value_or(static_cast<int>(m_items.size())))};
    for (const Item& item : m_items) {
        for (const std::string* text : {&item.text1, &item.text2}) {
            // The length takes one byte, so a text must stay within 255 bytes to match it.
            out.push_back(static_cast<uint8_t>(text->size()));
            out.insert(out.end(), text->begin(), text->end());
        }
        out.push_back(static_cast<uint8_t>(item.category));
        out.push_back(static_cast<uint8_t>(item.icon));
        out.push_back(static_cast<uint8_t>(item.extra2 >> 8));
        out.push_back(static_cast<uint8_t>(item.extra2));
    }
    out.insert(out.end(), m_trailing.begin(), m_trailing.end());
    return out;
}

ItemBuilder::Bytes ItemBuilder::rawOrder(int length, const Bytes& bytes) {
    // The length counts the bytes after it, two per pair, and is not checked against them.
    Bytes out{static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

ItemBuilder::Bytes ItemBuilder::order(const std::vector<std::pair<int, int>>& pairs) {
    Bytes body;
    for (const auto& [shown, position] : pairs) {
        body.push_back(static_cast<uint8_t>(shown));
        body.push_back(static_cast<uint8_t>(position));
    }
    return rawOrder(static_cast<int>(body.size()), body);
}

ItemBuilder::Bytes ItemBuilder::orderOf(const std::vector<int>& shown) {
    // Slot k gets the item shown at k, and slot item gets that item's place: {2, 0, 1} gives the
    // pairs (2,1), (0,2), (1,0).
    std::vector<std::pair<int, int>> pairs(shown.size());
    for (size_t k = 0; k < shown.size(); ++k) {
        pairs[k].first = shown[k];
        const int item = shown[k];
        // An item outside the list has no slot for its position; an item that is not listed keeps
        // position 0.
        if (item >= 0 && static_cast<size_t>(item) < shown.size())
            pairs[static_cast<size_t>(item)].second = static_cast<int>(k);
    }
    return order(pairs);
}
