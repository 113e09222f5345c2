/*
 * Checks where a log line goes: to listeners, which hear the bare text and level, and to a file or
 * standard error, where a stamp and a level tag are added. Turning logging off silences only the
 * output, not the listeners. The output target, the switch and the listener list are shared by the
 * whole process, so each test puts back what it changes.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "temp_dir.h"

namespace {

// Splits a log file line into its time stamp and the rest; the stamp is seconds since start, ms precision.
bool SplitStamp(const std::string& line, double& seconds, std::string& rest) {
    // Leading spaces are allowed as padding of the number, and the rest must begin with the
    // bracket of the level tag. For " 1.250 [info] Hi" the stamp is 1.25 and the rest is "[info]
    // Hi".
    static const std::regex stamped(R"(^ *([0-9]+\.[0-9]{3}) (\[.*)$)");
    std::smatch m;
    if (!std::regex_match(line, m, stamped)) return false;
    seconds = std::stod(m[1]);
    rest = m[2];
    return true;
}

using platform::LogLevel;
using Line = std::pair<LogLevel, std::string>;

// Collects every line heard while it lives.
class Recorder {
  public:
    // The listener captures this object's address, so the recorder must stay where it is; its
    // mutex already rules out copying.
    Recorder()
        : _id(platform::AddLogListener([this](LogLevel level, const std::string& text) {
              std::lock_guard lock(_mutex);
              _lines.emplace_back(level, text);
          })) {}
    // Unsubscribes before the members are destroyed, so later log lines do not reach a dead
    // recorder.
    ~Recorder() { platform::RemoveLogListener(_id); }
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // logging.
    std::vector<Line> Lines() {
        std::lock_guard lock(_mutex);
        return _lines;
    }

  private:
    std::mutex _mutex;
    std::vector<Line> _lines;
    // Declared last because members are initialised in this order: the mutex and the lines must
    // exist before the listener is registered and can be called.
    int _id;
};

TEST(Log, ListenersHearExactTextsInOrder) {
    const std::vector<Line> cases = {
        {LogLevel::Info, "Game started"},
        {LogLevel::Warning, "Игра окончена: победа! 🎉"},
        {LogLevel::Error, "%s %d %n {}"},  // must not be treated as a format
        {LogLevel::Info, ""},
        {LogLevel::Info, "  padded  "},
    };
    std::vector<std::string> order;
    const int first =
        platform::AddLogListener([&](LogLevel, const std::string&) { order.push_back("first"); });
    // Declared before the lambda, which reads the id by reference once the registration has filled
    // it in.
    int once = 0;
    // Unsubscribing from inside a callback must neither deadlock nor skip the other listeners.
    once = platform::AddLogListener([&](LogLevel, const std::string&) {
        order.push_back("once");
        platform::RemoveLogListener(once);
    });
    Recorder recorder;

    platform::SetLogEnabled(false);  // keep the test output clean; listeners still hear
    for (const auto& [level, text] : cases) {
        switch (level) {
            case LogLevel::Info:
                platform::Log(text);
                break;
            case LogLevel::Warning:
                platform::LogWarning(text);
                break;
            case LogLevel::Error:
                platform::LogError(text);
                break;
        }
    }
    platform::SetLogEnabled(true);
    platform::RemoveLogListener(first);
    // Only the recorder is still subscribed here, so this line appears in its list but adds
    // nothing to the order.
    platform::Write(LogLevel::Warning, "after removal");

    std::vector<Line> expected = cases;
    expected.emplace_back(LogLevel::Warning, "after removal");
    EXPECT_EQ(recorder.Lines(), expected);
    std::vector<std::string> expectedOrder = {"first", "once"};
    // The listener that removes itself hears only the first of the five lines, so four more
    // entries of "first" follow.
    expectedOrder.insert(expectedOrder.end(), cases.size() - 1, "first");
    EXPECT_EQ(order, expectedOrder);
}

TEST(Log, FileSinkAppendsTaggedLines) {
    testing_support::TempDir dir;
    const std::string path = dir / "run.log";
    {
        // The inner block closes this stream, so its line is on disk before the log opens the same
        // file to append.
        std::ofstream existing(path);
        existing << "earlier run\n";
    }
    Recorder recorder;
    ASSERT_TRUE(platform::SetLogFile(path));
    platform::Log("Board ready");
    platform::LogWarning("Мало ходов");
    platform::LogError("Connection lost");
    platform::SetLogEnabled(false);
    platform::Log("listeners only");
    platform::SetLogEnabled(true);
    // A failed switch keeps the current file.
    EXPECT_FALSE(platform::SetLogFile(dir / "missing/folder/other.log"));
    platform::Log("still here");
    // Moves the output away from the file, so the next line must not appear in what is read back.
    platform::SetLogToStderr();
    platform::Log("to standard error, not the file");

    std::istringstream in(testing_support::ReadFileBytes(path));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "earlier run");
    std::vector<std::string> texts;
    double last = 0.0;
    while (std::getline(in, line)) {
        double seconds = 0.0;
        std::string rest;
        ASSERT_TRUE(SplitStamp(line, seconds, rest)) << line;
        // Stamps may be equal, as lines can fall within the same millisecond, but they must not
        // run backwards.
        EXPECT_GE(seconds, last);
        last = seconds;
        texts.push_back(rest);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"[info] Board ready", "[warning] Мало ходов",
                                               "[error] Connection lost", "[info] still here"}));
    // Index 3 is the line logged while output was off: the file lacks it, the listener has it.
    EXPECT_EQ(recorder.Lines().at(3), Line(LogLevel::Info, "listeners only"));
}

TEST(Log, LinesFromManyThreadsStayWhole) {
    testing_support::TempDir dir;
    const std::string path = dir / "threads.log";
    ASSERT_TRUE(platform::SetLogFile(path));
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    const std::string padding(120, 'x');  // long lines make torn writes likely if unguarded
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop goes on changing it; the padding is shared
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([t, &padding] {
            for (int i = 0; i < kLines; ++i)
                platform::LogWarning("thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                                     padding);
        });
    }
    for (auto& thread : threads) thread.join();
    // Comes after all threads have been joined, so all 1600 lines went to the file.
    platform::SetLogToStderr();

    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            expected.insert("[warning] thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                            padding);
    // The order between threads is not fixed, so the lines are compared as a collection. Keeping
    // duplicates lets a line written twice fail the test just as a lost one does.
    std::multiset<std::string> seen;
    std::istringstream in(testing_support::ReadFileBytes(path));
    for (std::string line; std::getline(in, line);) {
        double seconds = 0.0;
        std::string rest;
        // A line broken up by another thread fails here if its start is damaged, or in the
        // comparison below if its text is.
        ASSERT_TRUE(SplitStamp(line, seconds, rest)) << line;
        seen.insert(rest);
    }
    EXPECT_EQ(seen, std::multiset<std::string>(expected.begin(), expected.end()));
}

}  // namespace
