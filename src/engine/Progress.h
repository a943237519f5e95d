#pragma once
// How a conversion tells its caller how far it has come, and learns that it should
// stop. The engine knows nothing of the window: the window turns these calls into its
// progress strip and lets events run; the command line and the tests pass nothing.
#include <QtGlobal>

namespace varnel {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // The work about to be done, in units of the caller's choosing (code units, lines).
    virtual void begin(qint64 total) { (void)total; }
    // `done` of `total` units are done; called with non-decreasing values.
    virtual void advance(qint64 done) { (void)done; }
    // Asked between blocks; a conversion that sees true stops and reports itself
    // cancelled, leaving its input as it was.
    virtual bool cancelled() const { return false; }
};

// One step's share of a longer piece of work: `index` of `count` equal shares of the
// outer sink's scale (kScale), so that a route of two steps moves the outer progress
// from 0 to a half in its first step and on to the end in its second.
class ProgressShare : public ProgressSink {
public:
    static constexpr qint64 kScale = 1 << 20;
    ProgressShare(ProgressSink* outer, int index, int count) : outer_(outer), index_(index), count_(count) {}
    void begin(qint64 total) override {
        total_ = total;
        advance(0);
    }
    void advance(qint64 done) override {
        if (!outer_) return;
        const qint64 part = total_ > 0 ? qint64(double(done) / double(total_) * kScale) : 0;
        outer_->advance((qint64(index_) * kScale + qMin(part, kScale)) / count_);
    }
    bool cancelled() const override { return outer_ && outer_->cancelled(); }

private:
    ProgressSink* outer_;
    int index_;
    int count_;
    qint64 total_ = 0;
};

// Runs fn(begin, length) over consecutive blocks of the given lengths, telling the sink
// the units done after each block. Returns false as soon as the sink asks to stop.
template <class Lengths, class Fn>
bool ForEachBlock(const Lengths& lengths, ProgressSink* sink, Fn fn) {
    qint64 total = 0;
    for (auto len : lengths) total += len;
    if (sink) sink->begin(total);
    qint64 done = 0;
    for (auto len : lengths) {
        if (sink && sink->cancelled()) return false;
        fn(done, qint64(len));
        done += len;
        if (sink) sink->advance(done);
    }
    return !(sink && sink->cancelled());
}

}  // namespace varnel
