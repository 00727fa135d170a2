#pragma once

#include <cstdint>
#include <limits>

#include "platform/platform_export.h"

namespace velmarine::rtc {

// The video bitrate a connection sends, following what the far end's receiver
// reports say about the path, always between a floor and the quality's
// ceiling. A queue building before a bottleneck shows first as a longer round
// trip, then as heavy loss; either one means the path is full, and the rate
// drops below what the far end actually received meanwhile (as its reports
// count it, or else what we sent less what was lost). That rate is also
// remembered as the path's capacity: the rate climbs quickly while far below
// it, and slowly near it, so that a call on a slow link does not fill the
// bottleneck's queue again every few seconds;
// a clean path well above the remembered capacity means the link got faster,
// and the quick climb resumes. Moderate loss (under 5 %) alone is no sign of
// congestion: retransmission covers it.
class VELMARINE_PLATFORM_EXPORT SendRateController
{
public:
    static constexpr int kFloorKbps = 150;
    // Where a call starts, below the uplink of a slow home connection: a full
    // queue at the start costs seconds of frozen pictures. A clean path
    // reaches 2.5 Mbit/s in about six seconds.
    static constexpr int kStartKbps = 500;
    // Loss above this is congestion; below kCleanLoss the path may carry more.
    static constexpr double kCongestedLoss = 0.10;
    static constexpr double kCleanLoss = 0.05;
    // A round trip this much above the lowest of the last reports means a
    // queue is building. The round trip of a report is the mean of those
    // measured over its interval (jitter and our own bursts move it little),
    // less what the far end's reports show of a queue on the way back (the
    // far end's own sending fills that one, and it is not ours to relieve).
    static constexpr double kQueueingMs = 50;
    // A round trip that grew this much since the last report, and is that
    // much above the lowest, is a queue filling up: caught before it is full.
    static constexpr double kRisingMs = 25;
    static constexpr int kRoundTripWindow = 60;  // reports, half a minute at two a second
    // Below the remembered capacity by this factor the climb is quick; within
    // it, slow; past kForgetCapacity times it, the capacity is forgotten.
    static constexpr double kNearCapacity = 0.8;
    static constexpr double kForgetCapacity = 1.15;
    // Climbing slowly and clean for this long, from below it to about the
    // capacity, without meeting it: it is gone (a cap that lifted), and the
    // quick climb resumes. A call on a slow link meets its capacity again
    // sooner than that.
    static constexpr int kStaleCapacityMs = 4000;
    // A cap that lifts leaves the rate near the capacity it measured: a few
    // seconds of the slow climb, then the quick one must bring a call back to
    // full quality within about a dozen seconds (by a fifth and 4 % a second
    // it took fifteen).
    static constexpr double kIncrease = 1.3;       // per second of clean reports
    static constexpr double kNearIncrease = 1.06;  // per second of clean reports near the capacity
    // After a drop, below what got through.
    static constexpr double kDecrease = 0.85;
    // A queue found already long drains within this time: below what got
    // through by as much as the queue holds. Until it has drained every
    // retransmission and key frame waits behind it, and the far end's
    // pictures freeze; a drop of a fixed share drained a quarter second's
    // queue only after one and a half seconds.
    static constexpr double kDrainMs = 500;
    static constexpr double kDeepestDecrease = 0.5;
    // Reports after a drop still describe the queue before it: for this
    // long they lower the rate only on heavier loss, and never raise it.
    static constexpr int kHoldMs = 1500;
    // Our picture changed size: its key frame goes out as a burst, and on a
    // fast path it lengthens the round trip for a moment as a filling queue
    // does. For this long after it a longer round trip does not lower the
    // rate (a drop would not shorten a burst that is gone already); loss
    // still does.
    static constexpr int kKeyFrameMs = 1000;
    // Reports lost on the way: the path is likely congested in both directions.
    static constexpr double kSilenceDecrease = 0.7;  // per second

    // One look at our video's receiver reports: loss over the interval since
    // the last look (0..1), the mean round trip measured in it in ms
    // (negative when unknown) and what we sent meanwhile, in kbit/s (negative
    // when unknown).
    struct Report
    {
        double lossFraction = 0;
        double roundTripMs = -1;
        double sentKbps = -1;
        int intervalMs = 1000;
        // The far end's sender reports' mean delay to us over the interval,
        // with any constant offset (NaN when unknown): the round trip less
        // its rise is our own direction's.
        double reverseDelayMs = std::numeric_limits<double>::quiet_NaN();
        // What the far end received of our video lately, in kbit/s (NaN
        // when unknown). Under a new cap the loss reported lags behind what
        // the bottleneck drops (it counts only what came through its queue),
        // so what we sent less that loss overstates the path, and a drop to
        // it took several more, each a new picture size and key frame. On
        // heavy loss only: otherwise it merely lags behind a rising rate.
        double deliveredKbps = std::numeric_limits<double>::quiet_NaN();
    };

    explicit SendRateController(int ceilingKbps);

    int targetKbps() const { return m_targetKbps; }
    int ceilingKbps() const { return m_ceilingKbps; }
    // The path's capacity for our video as last measured at a drop; 0 when unknown.
    int capacityKbps() const { return m_capacityKbps; }
    // The new target after one report.
    int update(const Report &report);
    // Our picture changed size (see kKeyFrameMs).
    void pictureChanged() { m_keyFrameMs = kKeyFrameMs; }
    // Reports stopped coming while we send (for intervalMs): they are lost on
    // a congested path.
    int withoutReports(int intervalMs = 1000);

private:
    int clamp(double kbps) const;
    // queueMs: how far the round trip is above the lowest (0 when unknown).
    void dropBelow(double throughputKbps, double queueMs = 0);

    int m_ceilingKbps;
    int m_targetKbps;
    int m_capacityKbps = 0;
    int m_holdMs = 0;
    int m_keyFrameMs = 0;
    int m_nearCleanMs = 0;  // climbing slowly and clean since the last drop
    double m_previousRoundTripMs = -1;
    // The last reports' round trips and reverse delays, oldest overwritten first.
    struct Window
    {
        double values[kRoundTripWindow] = {};
        int count = 0;
        int next = 0;
        void add(double value);
        double lowest() const;
    };
    Window m_roundTrips;
    Window m_reverseDelays;
};

}  // namespace velmarine::rtc
