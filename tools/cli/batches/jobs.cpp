// A batch on several jobs: lanes a drawing thread each, handed runs of lines by the reader, and
// the outcomes reported in the list's order.
// SPDX-License-Identifier: Apache-2.0
#include "batches/jobs.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "write/write.h"

namespace {

// Several jobs hand lines over in runs: the reporter is woken once the next Chunk lines are done
// (or the last one read), and a reader waiting for room once a quarter of the window is free.
constexpr size_t Chunk = 64;
constexpr size_t Room = Window / 4;

// One drawing thread's lines as the reader hands them over, in line order.
struct Lane {
    std::mutex lock;
    std::condition_variable woken;
    std::deque<Item> items;
    bool closed = false, waiting = false;
};

// What the reader, the drawing threads and the reporter of several jobs share. Lines are read at
// most Window ahead of the last one reported, and outcomes wait in a ring of that size: a few
// bytes a line in flight, however long the list. Each waiting thread is woken alone and only when
// there is a run of work for it: a drawing thread when lines come to its empty lane, the reporter
// when the next Chunk lines are done, the reader when a quarter of the window is free.
class Handoff {
  public:
    explicit Handoff(int jobs) : lanes_(static_cast<size_t>(jobs)), slots_(Window) {}

    // The reader: waits for room in the window, then gives the line to the thread of its file.
    bool Give(Item item, const std::string& key)
    {
        if (Interrupted != 0 || (item.line >= roomUntil_ && !WaitForRoom(item.line))) {
            return false;
        }
        const size_t line = item.line;
        Lane& lane = lanes_[std::hash<std::string>()(key) % lanes_.size()];
        std::unique_lock<std::mutex> guard(lane.lock);
        lane.items.push_back(std::move(item));
        const bool wake = lane.waiting;
        guard.unlock();
        read_.store(line + 1);
        if (wake) {
            lane.woken.notify_one();
        }
        return true;
    }

    // The reader has come to the list's end (or stopped).
    void Close()
    {
        for (Lane& lane : lanes_) {
            std::lock_guard<std::mutex> guard(lane.lock);
            lane.closed = true;
            lane.woken.notify_one();
        }
        std::lock_guard<std::mutex> guard(lock_);
        ended_ = true;
        reporterWakes_.notify_one();
    }

    // A drawing thread: every line its lane holds, once it holds any; false when none will come or
    // the batch was interrupted (the lines not yet begun are left).
    bool TakeRun(size_t thread, std::deque<Item>* items)
    {
        Lane& lane = lanes_[thread];
        std::unique_lock<std::mutex> guard(lane.lock);
        while (lane.items.empty() && !lane.closed && Interrupted == 0) {
            lane.waiting = true;
            lane.woken.wait(guard);
            lane.waiting = false;
        }
        if (lane.items.empty() || Interrupted != 0) {
            return false;
        }
        items->swap(lane.items);
        return true;
    }

    // A drawing thread's outcome for a line.
    void Set(size_t line, Outcome outcome)
    {
        std::unique_lock<std::mutex> guard(lock_);
        Slot& slot = slots_[line % Window];
        slot.done = true;
        tally_.Count(outcome);
        slot.problem = std::move(outcome.problem);
        const bool wake = reporterWaiting_ && (line == from_ || line == until_) && RunDone();
        guard.unlock();
        if (wake) {
            reporterWakes_.notify_one();
        }
    }

    // A drawing thread has left.
    void Leave()
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++left_;
        reporterWakes_.notify_one();
    }

    // The reporter: the problems of the lines from line on that are done, in order, waiting at
    // most a while for a run of them; *over once no line is left to report.
    void DoneFrom(size_t line, std::vector<std::string>* problems, bool* over, std::chrono::milliseconds most)
    {
        std::unique_lock<std::mutex> guard(lock_);
        from_ = line;
        const size_t read = read_.load();
        until_ = read > line ? std::min(line + Chunk, read) - 1 : line;
        reporterWaiting_ = true;
        reporterWakes_.wait_for(guard, most, [&] { return RunDone() || Over(line); });
        reporterWaiting_ = false;
        for (; slots_[line % Window].done; ++line) {
            Slot& slot = slots_[line % Window];
            problems->push_back(std::move(slot.problem));
            slot = Slot();
        }
        *over = Over(line);
        reported_ = line;
        const bool room = readerWaiting_ && (reported_ + Window >= readerLine_ + Room || *over);
        guard.unlock();
        if (room) {
            roomWakes_.notify_one();
        }
    }

    // Wakes every thread to look at the interrupt.
    void Wake()
    {
        for (Lane& lane : lanes_) {
            std::lock_guard<std::mutex> guard(lane.lock);
            lane.woken.notify_one();
        }
        std::lock_guard<std::mutex> guard(lock_);
        roomWakes_.notify_one();
        reporterWakes_.notify_one();
    }

    Tally Counts()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return tally_;
    }

    // Lines in the list once its end is known, else 0.
    size_t Total()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return ended_ ? read_.load() : 0;
    }

  private:
    struct Slot {
        bool done = false;
        std::string problem;
    };

    // Waits until line fits the window; false once interrupted.
    bool WaitForRoom(size_t line)
    {
        std::unique_lock<std::mutex> guard(lock_);
        readerLine_ = line;
        readerWaiting_ = true;
        roomWakes_.wait(guard, [&] { return line < reported_ + Window || Interrupted != 0; });
        readerWaiting_ = false;
        roomUntil_ = reported_ + Window;
        return Interrupted == 0;
    }

    // Whether the run the reporter waits for is done.
    bool RunDone() const
    {
        return slots_[from_ % Window].done && slots_[until_ % Window].done;
    }

    // Whether no line from line on is left to report.
    bool Over(size_t line) const
    {
        return !slots_[line % Window].done && ((ended_ && line >= read_) || left_ == lanes_.size());
    }

    std::vector<Lane> lanes_;
    std::mutex lock_;
    std::condition_variable roomWakes_, reporterWakes_;
    std::vector<Slot> slots_;
    Tally tally_;
    std::atomic<size_t> read_{0}; // lines given, set by the reader alone
    size_t reported_ = 0, left_ = 0, from_ = 0, until_ = 0, readerLine_ = 0;
    size_t roomUntil_ = 0; // the reader's own: lines before it fit the window
    bool ended_ = false, reporterWaiting_ = false, readerWaiting_ = false;
};

// Starts the drawing threads: each takes the lines of its files in order, a run at a time, until
// its lane ends or the batch is interrupted, and finishes the picture in hand.
std::vector<std::thread> StartDrawing(Handoff* handoff, int jobs, const PictureOptions& defaults,
                                      const Destination& to)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) {
        threads.emplace_back([handoff, t, &defaults, &to] {
            KeepWrites(to);
            std::deque<Item> items;
            while (handoff->TakeRun(static_cast<size_t>(t), &items)) {
                for (; !items.empty() && Interrupted == 0; items.pop_front()) {
                    handoff->Set(items.front().line, RunItem(items.front(), defaults, to));
                }
                items.clear();
            }
            ReleaseWrites();
            handoff->Leave();
        });
    }
    return threads;
}

// Reports, in line order, each line's problem as it is done, with progress on a terminal; returns
// the number of lines that failed.
size_t ReportInOrder(Handoff* handoff, bool terminal, std::chrono::steady_clock::time_point start)
{
    size_t failed = 0;
    bool woken = false;
    for (size_t i = 0;;) {
        std::vector<std::string> problems;
        bool over = false;
        handoff->DoneFrom(i, &problems, &over, std::chrono::milliseconds(50));
        for (const std::string& problem : problems) {
            if (!problem.empty()) {
                ++failed;
                Report(problem, terminal);
            }
        }
        i += problems.size();
        if (over) {
            return failed;
        }
        if (Interrupted != 0 && !woken) {
            woken = true; // the waiting threads look at the interrupt
            handoff->Wake();
        }
        if (problems.empty() && terminal) {
            ShowProgress(handoff->Counts().finished, handoff->Total(), start);
        }
    }
}

} // namespace

Ran RunJobs(std::FILE* in, const std::string& listPath, const BatchSettings& settings,
            const PictureOptions& defaults, const Destination& to, bool terminal,
            std::chrono::steady_clock::time_point start)
{
    Handoff handoff(settings.jobs);
    Ran ran;
    std::thread reader([&] {
        // Lines naming the same file go to one drawing thread and are written in list order.
        Sink sink{[&handoff](Item&& item) {
                      const std::string key = item.record.job.file;
                      return handoff.Give(std::move(item), key);
                  },
                  nullptr};
        ran.stopped = ReadList(in, listPath, settings, sink, to);
        handoff.Close();
    });
    std::vector<std::thread> threads = StartDrawing(&handoff, settings.jobs, defaults, to);
    ran.failed = ReportInOrder(&handoff, terminal, start);
    handoff.Wake();
    reader.join();
    for (std::thread& thread : threads) {
        thread.join();
    }
    ran.tally = handoff.Counts();
    ran.read = handoff.Total();
    return ran;
}
