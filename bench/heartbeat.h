#pragma once
// A timer that should fire every 10 ms: the longest gap between two of its
// ticks is the longest time the window did not answer.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

class Heartbeat {
  public:
    Heartbeat() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (ticks_++ > 0)
                longestGap_ = std::max(longestGap_, sinceTick_.nsecsElapsed());
            sinceTick_.restart();
        });
        timer_.start();
        sinceTick_.start();
    }
    void restart() {
        ticks_ = 0;
        longestGap_ = 0;
        sinceTick_.restart();
    }
    // The silence up to now counts too.
    double longestGapMs() const { return std::max(longestGap_, sinceTick_.nsecsElapsed()) / 1e6; }
    int ticks() const { return ticks_; }

  private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longestGap_ = 0;
    int ticks_ = 0;
};
