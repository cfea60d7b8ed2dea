#pragma once
#include "platform/Files.h"
#include "platform/Log.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace mediatest {

// Makes a folder the program folder for the life of the object.
class ProgramFolderScope {
public:
    explicit ProgramFolderScope(const std::filesystem::path& folder) : Saved(qv::ProgramFolder())
    {
        qv::SetProgramFolder(folder);
    }
    ~ProgramFolderScope() { qv::SetProgramFolder(Saved); }

private:
    std::filesystem::path Saved;
};

// Collects what is logged for the life of the object.
class LogCapture {
public:
    LogCapture()
    {
        qv::SetLogSink([this](const std::string& m) { Lines.push_back(m); });
    }
    ~LogCapture() { qv::SetLogSink(nullptr); }
    bool Has(const std::string& part) const
    {
        for (const auto& l : Lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

// A temporary program folder.
struct TempProgramFolder {
    qvtest::TempDir Dir;
    ProgramFolderScope Scope{Dir.Path()};
    void Write(std::string_view relative, std::string_view content) const { Dir.Write(relative, content); }
};

} // namespace mediatest
