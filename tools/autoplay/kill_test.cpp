// kill_test: wins levels (of every game with an autoplayer) in a child process and kills it (SIGKILL) at random moments;
// the kill falls inside the play that is left, and only a child SIGKILL ended counts as killed;
// after every kill the next launch must start, the stored progress must parse and keep its rules,
// and every win the child reported as stored must still be there.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {
using Seconds = std::chrono::duration<double>;

struct Run {
  std::string out;
  int status = 0;
  double seconds = 0;            // from the start to the end of its output (or the kill)
  std::vector<double> winTimes;  // when each "WIN" line arrived
  double ready = -1;             // when "READY" (booted, play begins) arrived
  bool killed = false;           // SIGKILL ended it while it was still running
};

// Runs autoplay with args; kills it after `killAfter` seconds (negative: let it finish).
Run Launch(const std::vector<std::string>& args, double killAfter) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(AUTOPLAY_PATH));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(AUTOPLAY_PATH, argv.data());
    _exit(127);
  }
  close(fds[1]);
  Run run;
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return Seconds(std::chrono::steady_clock::now() - start).count(); };
  char buf[4096];
  bool sent = false;
  size_t scanned = 0;
  auto scan = [&] {
    for (size_t nl; (nl = run.out.find('\n', scanned)) != std::string::npos; scanned = nl + 1)
      if (run.out.compare(scanned, 4, "WIN ") == 0) run.winTimes.push_back(elapsed());
      else if (run.out.compare(scanned, 6, "READY\n") == 0) run.ready = elapsed();
  };
  for (;;) {
    double left = killAfter < 0 ? 600 : killAfter - elapsed();
    if (left <= 0) {
      kill(pid, SIGKILL);
      sent = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left * 1000) + 1);
    if (r > 0) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      run.out.append(buf, static_cast<size_t>(n));
      scan();
    }
  }
  run.seconds = elapsed();
  // Whatever was written before the kill still counts.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<size_t>(n));
  scan();
  close(fds[0]);
  waitpid(pid, &run.status, 0);
  // A child that had already ended (or was ending) when the signal went out was not killed.
  run.killed = sent && WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;
  return run;
}
}  // namespace

int main(int argc, char** argv) {
  int rounds = 6;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::stoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::stoull(argv[++i]);
    else {
      std::fprintf(stderr, "usage: kill_test [--rounds N] [--seed N]\n");
      return 2;
    }
  }
  auto dir = std::filesystem::temp_directory_path() / ("mindloft-kill-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> share(0.05, 0.95);
  std::set<std::pair<int, std::string>> won;  // (stage, game) wins the child reported as stored
  // The levels the played games hold in the opened stages, as the preparation counts them.
  size_t playableLevels = 0;
  {
    Run prep = Launch({"--data-dir", dir.string(), "--prepare"}, -1);
    int stages = 0, levels = 0;
    if (auto at = prep.out.find("PREPARED "); at != std::string::npos &&
        std::sscanf(prep.out.c_str() + at, "PREPARED %d stages %d levels", &stages, &levels) == 2)
      playableLevels = static_cast<size_t>(levels);
    if (playableLevels == 0) {
      std::printf("kill test: the preparation reported no playable level\n%s", prep.out.c_str());
      return 1;
    }
  }
  // How long a child takes to start, to enter and win its first level and each further one, learnt
  // from its READY and WIN lines, so that each kill falls inside the play that is left.
  double boot = 0.4, firstLevel = 0.3, perLevel = 0.2;
  bool restart = false;  // the last child ended by itself: nothing it could play was left
  int failures = 0, kills = 0;
  for (int round = 0; round < rounds; ++round) {
    if (won.size() >= playableLevels || restart) {  // start over so that kills keep landing in play
      std::filesystem::remove_all(dir);
      Launch({"--data-dir", dir.string(), "--prepare"}, -1);
      won.clear();
    }
    const size_t leftBefore = playableLevels - won.size();
    const double t = boot + share(rng) * (firstLevel + static_cast<double>(leftBefore - 1) * perLevel);
    Run run = Launch({"--data-dir", dir.string(), "--seed", std::to_string(seed + round)}, t);
    kills += run.killed;
    restart = !run.killed;
    auto learn = [](double& estimate, double seen) { estimate = 0.5 * estimate + 0.5 * seen; };
    if (run.ready > 0) learn(boot, run.ready);
    if (run.ready > 0 && !run.winTimes.empty()) learn(firstLevel, run.winTimes.front() - run.ready);
    // Killed in play before its first win: that level takes longer than thought.
    if (run.killed && run.ready > 0 && run.winTimes.empty())
      firstLevel = std::max(firstLevel, 1.5 * (run.seconds - run.ready));
    if (run.winTimes.size() > 1)
      learn(perLevel, (run.winTimes.back() - run.winTimes.front()) / static_cast<double>(run.winTimes.size() - 1));
    for (size_t pos = 0; (pos = run.out.find("WIN ", pos)) != std::string::npos; pos += 4) {
      const size_t end = run.out.find('\n', pos);
      if (end == std::string::npos) break;  // killed in the middle of the line
      char scene[64] = {};
      int stage = 0;
      if (std::sscanf(run.out.substr(pos + 4, end - pos - 4).c_str(), "%d %63s", &stage, scene) == 2)
        won.insert({stage, scene});
    }
    Run check = Launch({"--data-dir", dir.string(), "--check"}, -1);
    bool ok = WIFEXITED(check.status) && WEXITSTATUS(check.status) == 0;
    std::map<int, std::set<std::string>> stored;
    auto at = check.out.find("PROGRESS ");
    if (ok && at != std::string::npos) {
      auto j = nlohmann::json::parse(check.out.substr(at + 9), nullptr, false);
      if (j.is_array())
        for (auto& e : j)
          for (auto& g : e.value("finishedGame", nlohmann::json::array())) stored[e.value("StageID", 0)].insert(g.get<std::string>());
      else
        ok = false;
    } else {
      ok = false;
    }
    for (const auto& [s, scene] : won)
      if (!stored[s].count(scene)) {
        std::printf("round %d: the %s win of stage %d was lost\n", round, scene.c_str(), s);
        ok = false;
      }
    if (run.killed)
      std::printf("round %d: killed %s after %.2f s with %zu of %zu levels left, %zu wins so far, restart %s\n", round,
                  run.ready < 0 ? "while starting" : "in play", run.seconds, leftBefore, playableLevels, won.size(),
                  ok ? "ok" : "FAILED");
    else
      std::printf("round %d: not killed: ended by itself after %.2f s (the kill was due at %.2f s), restart %s\n", round,
                  run.seconds, t, ok ? "ok" : "FAILED");
    if (!ok) {
      std::printf("%s", check.out.c_str());
      ++failures;
    }
  }
  std::filesystem::remove_all(dir);
  std::printf("kill test: %d rounds, %d real kills (%d%%), %zu stored wins checked (seed %llu)\n", rounds, kills,
              rounds ? 100 * kills / rounds : 0, won.size(), static_cast<unsigned long long>(seed));
  // A kill test whose children mostly end by themselves tests little: that is a failure too.
  if (rounds >= 4 && kills * 2 < rounds) {
    std::printf("too few rounds killed mid-play: %d of %d\n", kills, rounds);
    ++failures;
  }
  std::printf("%d passed, %d failed\n", rounds - failures, failures);
  return failures ? 1 : 0;
}
