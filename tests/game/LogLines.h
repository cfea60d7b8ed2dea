#pragma once
// The log lines written while one lives, for what the game said.
#include "platform/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gametest {

class TLogLines {
public:
    TLogLines()
    {
        qv::SetLogSink([this](const std::string& line) { Lines.push_back(line); });
    }
    ~TLogLines() { qv::SetLogSink(nullptr); }
    TLogLines(const TLogLines&) = delete;
    TLogLines& operator=(const TLogLines&) = delete;

    // The lines that hold Part.
    int Count(const std::string& part) const
    {
        return static_cast<int>(std::count_if(Lines.begin(), Lines.end(),
                                               [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    // The last line that holds Part; empty when none does.
    std::string Last(const std::string& part) const
    {
        for (auto l = Lines.rbegin(); l != Lines.rend(); ++l)
            if (l->find(part) != std::string::npos) return *l;
        return {};
    }

    std::vector<std::string> Lines;
};

} // namespace gametest
