#pragma once

// A table of a fixed number of slots whose memory is taken a block at a time,
// when a slot of the block is first written: the school tables have room for
// thousands of records and most schools fill a few hundred, so making every
// slot at start-up cost time and memory for nothing.
//
// Reading through a const table never takes memory: a slot of a block not
// yet taken reads as a record made by default. Through a non-const table,
// operator[] takes the slot's block; a record keeps its address until the
// table is resized below it, cleared or destroyed. Reading from other
// threads is safe while nobody writes, as long as they read through a const
// table (std::as_const).

#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace qm {

template <typename T>
class SlotTable {
public:
    // About 16 KB a block.
    static constexpr size_t kBlockSlots = sizeof(T) >= 16384 ? 1 : 16384 / sizeof(T);

    SlotTable() = default;
    explicit SlotTable(size_t slots) { resize(slots); }
    SlotTable(SlotTable&&) noexcept = default;
    SlotTable& operator=(SlotTable&&) noexcept = default;
    SlotTable(const SlotTable& other) : size_(other.size_), blocks_(other.blocks_.size()) {
        for (size_t b = 0; b < blocks_.size(); ++b)
            if (other.blocks_[b]) blocks_[b] = CopyBlock(other.blocks_[b].get());
    }
    SlotTable& operator=(const SlotTable& other) {
        if (this != &other) *this = SlotTable(other);
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_t i) {
        std::unique_ptr<T[]>& block = blocks_[i / kBlockSlots];
        if (!block) block = std::make_unique<T[]>(kBlockSlots);
        return block[i % kBlockSlots];
    }
    const T& operator[](size_t i) const {
        const std::unique_ptr<T[]>& block = blocks_[i / kBlockSlots];
        return block ? block[i % kBlockSlots] : Unwritten();
    }

    // Slots past `slots` are gone; new ones read as made by default.
    void resize(size_t slots) {
        const size_t blocks = (slots + kBlockSlots - 1) / kBlockSlots;
        // The last kept block's slots past the end are emptied, so that
        // growing again shows them as new.
        if (slots < size_ && slots % kBlockSlots != 0 && blocks <= blocks_.size() && blocks_[blocks - 1])
            for (size_t i = slots % kBlockSlots; i < kBlockSlots; ++i) blocks_[blocks - 1][i] = T();
        blocks_.resize(blocks);
        size_ = slots;
    }
    void clear() { resize(0); }
    // Every slot made by default again, `slots` of them; the blocks already
    // taken are emptied where they stand rather than given back and taken
    // anew.
    void Empty(size_t slots) {
        resize(slots);
        for (std::unique_ptr<T[]>& block : blocks_)
            if (block)
                for (size_t i = 0; i < kBlockSlots; ++i) block[i] = T();
    }
    // Slots whose block has been taken: what the table holds in memory.
    size_t TakenSlots() const {
        size_t taken = 0;
        for (const std::unique_ptr<T[]>& block : blocks_) taken += block ? kBlockSlots : 0;
        return taken;
    }

    // Random access, so that the standard algorithms sort and move slots.
    template <typename Table, typename Value>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;
        Iterator() = default;
        Iterator(Table* table, size_t at) : table_(table), at_(difference_type(at)) {}
        Value& operator*() const { return (*table_)[size_t(at_)]; }
        Value* operator->() const { return &**this; }
        Value& operator[](difference_type n) const { return (*table_)[size_t(at_ + n)]; }
        Iterator& operator++() { return *this += 1; }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        Iterator operator--(int) {
            Iterator before = *this;
            --at_;
            return before;
        }
        Iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            at_ -= n;
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.at_ <=> b.at_; }

    private:
        Table* table_ = nullptr;
        difference_type at_ = 0;
    };
    using iterator = Iterator<SlotTable, T>;
    using const_iterator = Iterator<const SlotTable, const T>;
    // Walking a non-const table takes every block; walk std::as_const(table)
    // to read.
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    // The first `count` slots, for walking the ones in use.
    class Range {
    public:
        Range(SlotTable& table, size_t count) : table_(&table), count_(count) {}
        iterator begin() const { return iterator(table_, 0); }
        iterator end() const { return iterator(table_, count_); }
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        T& operator[](size_t i) const { return (*table_)[i]; }

    private:
        SlotTable* table_;
        size_t count_;
    };
    Range First(size_t count) { return Range(*this, count < size_ ? count : size_); }

private:
    static const T& Unwritten() {
        static const T unwritten{};
        return unwritten;
    }
    static std::unique_ptr<T[]> CopyBlock(const T* from) {
        auto block = std::make_unique<T[]>(kBlockSlots);
        for (size_t i = 0; i < kBlockSlots; ++i) block[i] = from[i];
        return block;
    }

    size_t size_ = 0;
    std::vector<std::unique_ptr<T[]>> blocks_;
};

}  // namespace qm
