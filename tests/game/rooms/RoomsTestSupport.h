#pragma once
// Shared by the room tests: program and user folders of their own for the
// life of a test.
#include "platform/Files.h"
#include "TestSupport.h"

namespace roomtest {

// Points the program and user folders at fresh temporary folders and puts
// the old ones back afterwards.
class TFolders {
public:
    TFolders() : OldProgram(qv::ProgramFolder()), OldUser(qv::UserDataFolder())
    {
        qv::SetProgramFolder(Program.Path());
        qv::SetUserDataFolder(User.Path());
        qv::ForgetFolderListings();
    }
    ~TFolders()
    {
        qv::SetProgramFolder(OldProgram);
        qv::SetUserDataFolder(OldUser);
        qv::ForgetFolderListings();
    }
    TFolders(const TFolders&) = delete;
    TFolders& operator=(const TFolders&) = delete;

    qvtest::TempDir Program;
    qvtest::TempDir User;

private:
    std::filesystem::path OldProgram;
    std::filesystem::path OldUser;
};

} // namespace roomtest
