/*
 * Tests the single-instance locks: InstanceGuard on a lock file, and FolderGuard on a folder and,
 * when given, a data file whose target's folder is locked too. A lock is freed when its guard is
 * destroyed or its holding process is killed, and of simultaneous starts only one gets it.
 * LockPathIn picks where the lock file goes. Forked children and pipes hold or race for locks in
 * other processes.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "core/shell/InstanceGuard.h"

using namespace quendaris;
using quendaris::testing::TestFolder;

TEST(InstanceGuard, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    TestFolder dir;
    const std::string lock = dir.Path("QUENDARIS.lock");
    {
        // Even within one process a second guard on the same file is refused.
        InstanceGuard first(lock);
        ASSERT_TRUE(first.Acquired());
        InstanceGuard second(lock);
        EXPECT_FALSE(second.Acquired());
        EXPECT_TRUE(second.HeldElsewhere());
    }
    // Both guards were destroyed at the end of the block, so the lock is free again.
    InstanceGuard again(lock);
    EXPECT_TRUE(again.Acquired());
}

TEST(InstanceGuard, TheFolderItselfIsLockedWhateverTheLockFileIs)
{
    TestFolder dir;
    {
        FolderGuard first(dir.Path());
        FolderGuard second(dir.Path());
        EXPECT_FALSE(first.HeldElsewhere());
        EXPECT_EQ(first.Error(), "");
        EXPECT_TRUE(second.HeldElsewhere());
        EXPECT_EQ(second.Error(), "");  // held is no error: the caller says the program runs
        // Another folder is not this one.
        TestFolder other;
        EXPECT_FALSE(FolderGuard(other.Path()).HeldElsewhere());
    }
    EXPECT_FALSE(FolderGuard(dir.Path()).HeldElsewhere());
    // A folder that cannot be opened is held by nobody, but it is no lock
    // either: a writer must not go on without it.
    const FolderGuard missing(dir.Path("missing"));
    EXPECT_FALSE(missing.HeldElsewhere());
    EXPECT_EQ(missing.Error(), dir.Path("missing") + ": No such file or directory");
}

TEST(InstanceGuard, ADataFileLinkedIntoAnotherFolderLocksThatFolderToo)
{
    TestFolder window, linked;
    const std::string data = window.Path("Quendari.dat");
    window.Write("Quendari.dat", "24/05/08 00 1 a\r\n");
    ASSERT_EQ(symlink(data.c_str(), linked.Path("Quendari.dat").c_str()), 0);
    {
        // The linked path resolves to the same file as data, so a guard on the other folder with
        // that link is held; the second block shows the same from the other side.
        FolderGuard running(window.Path(), data);
        EXPECT_TRUE(FolderGuard(linked.Path(), linked.Path("Quendari.dat")).HeldElsewhere());
    }
    {
        FolderGuard terminal(linked.Path(), linked.Path("Quendari.dat"));
        EXPECT_FALSE(terminal.HeldElsewhere());
        EXPECT_TRUE(FolderGuard(window.Path(), data).HeldElsewhere());
    }
}

TEST(InstanceGuard, AnUnusableLockFileIsAnErrorNotAnotherInstance)
{
    // A lock file that cannot be made is neither acquired nor held elsewhere, and the error names
    // the path, so a caller can tell a failure from a running instance.
    InstanceGuard g("/nonexistent-folder/QUENDARIS.lock");
    EXPECT_FALSE(g.Acquired());
    EXPECT_FALSE(g.HeldElsewhere());
    EXPECT_NE(g.Error().find("/nonexistent-folder"), std::string::npos);
}

TEST(InstanceGuard, AKilledHolderNeverBlocksTheNextStart)
{
    TestFolder dir;
    const std::string lock = dir.Path("QUENDARIS.lock");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child reports over the pipe once it holds the lock, then waits in pause until killed;
    // _exit keeps it from running the test framework's exit code.
    pid_t pid = fork();
    if (pid == 0) {
        InstanceGuard held(lock);
        char ok = held.Acquired() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    EXPECT_FALSE(InstanceGuard(lock).Acquired());
    // After SIGKILL and waitpid the child is gone without running any destructor, yet the next
    // guard acquires.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(InstanceGuard(lock).Acquired());
}

TEST(InstanceGuard, ManySimultaneousStartsLetExactlyOneIn)
{
    TestFolder dir;
    const std::string lock = dir.Path("QUENDARIS.lock");
    std::vector<pid_t> children;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // Each child blocks on read until every copy of go[1] is closed; the children close their own
    // first, or EOF would never come.
    for (int i = 0; i < 6; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char c;
            (void)!read(go[0], &c, 1);  // all start together when the pipe closes
            InstanceGuard g(lock);
            // The winner keeps the lock for 300 ms so that the others try while it is held; exit
            // status 1 marks a winner, so summing the statuses counts them.
            if (g.Acquired()) usleep(300000);
            _exit(g.Acquired() ? 1 : 0);
        }
        children.push_back(pid);
    }
    close(go[1]);
    int winners = 0;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        winners += WEXITSTATUS(status);
    }
    EXPECT_EQ(winners, 1);
}

TEST(InstanceGuard, TheLockLivesWhereOnlyThisUserCanWrite)
{
    TestFolder dir;
    // The runtime folder wins when it is set.
    EXPECT_EQ(InstanceGuard::LockPathIn("Q", "/run/user/1", dir.Path("home"), dir.Path("tmp")).path, "/run/user/1/Q.lock");

    // Without it: a private folder in the home, made with mode 0700.
    mkdir(dir.Path("home").c_str(), 0755);
    // The arguments are the name, the runtime folder (nullptr when unset), the home and the
    // temporary folder; the result carries a path or an error.
    auto home = InstanceGuard::LockPathIn("Q", nullptr, dir.Path("home"), dir.Path("tmp"));
    EXPECT_EQ(home.path, dir.Path("home") + "/.cache/quendaris32/Q.lock");
    struct stat st {};
    ASSERT_EQ(stat((dir.Path("home") + "/.cache/quendaris32").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(InstanceGuard(home).Acquired());

    // No usable home: a folder of this user's own in the temporary folder.
    mkdir(dir.Path("tmp").c_str(), 0777);
    // The home given does not exist, so the lock falls back to a folder named with the effective
    // user id.
    auto temp = InstanceGuard::LockPathIn("Q", nullptr, dir.Path("no-home"), dir.Path("tmp"));
    EXPECT_EQ(temp.path, dir.Path("tmp") + "/quendaris32-" + std::to_string(geteuid()) + "/Q.lock");

    // Somebody else's planted folder, or one others may write to, is refused
    // (here: made group-writable, or replaced by a link), never used.
    const std::string planted = dir.Path("tmp") + "/quendaris32-" + std::to_string(geteuid());
    // Mode 0777 makes the folder writable by others, so the next call refuses it with an empty
    // path, and a guard built from that refusal neither acquires nor claims another holder.
    chmod(planted.c_str(), 0777);
    auto refused = InstanceGuard::LockPathIn("Q", nullptr, dir.Path("no-home"), dir.Path("tmp"));
    EXPECT_TRUE(refused.path.empty());
    EXPECT_NE(refused.error.find("not private"), std::string::npos);
    InstanceGuard guard(refused);
    EXPECT_FALSE(guard.Acquired());
    EXPECT_FALSE(guard.HeldElsewhere());
    rmdir(planted.c_str());
    // The folder is replaced by a link to a private folder, and it is refused all the same.
    ASSERT_EQ(symlink(dir.Path("home").c_str(), planted.c_str()), 0);
    EXPECT_FALSE(InstanceGuard::LockPathIn("Q", nullptr, dir.Path("no-home"), dir.Path("tmp")).error.empty());
}
