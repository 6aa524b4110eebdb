// kill_test: wins levels in a child process (autoplay) and kills it (SIGKILL) during play; only a
// child the signal ended counts as killed. The rounds cycle the games: a game's round lets the child
// play only that game and kills it inside one of its levels, so that every game is killed in play;
// every few rounds a free round plays every game and kills at any moment (while starting, in the
// lobby, at a win, in play). After every kill the next launch must start, the stored progress must
// parse and keep its rules, every win the child reported as stored must still be there, and nothing
// but the level in play at the kill may have been added. --workers N runs N of these at once.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {
using Seconds = std::chrono::duration<double>;
using Clock = std::chrono::steady_clock;
constexpr double kSilenceLimit = 120;  // a child silent this long is stuck

struct Line {
  double at;  // seconds from the launch
  std::string text;
};

struct Run {
  std::string out;
  std::vector<Line> lines;  // every complete line, with when it arrived
  int status = 0;
  double seconds = 0;  // from the start to the end of its output (or the kill)
  bool killed = false;  // SIGKILL ended it while it was still running
  bool hung = false;    // silent for kSilenceLimit: killed as stuck
  double ready() const {
    for (auto& l : lines)
      if (l.text == "READY") return l.at;
    return -1;
  }
};

// Forks a child whose standard output is the write end of a new pipe; the parent reads fds[0].
pid_t ForkWritingTo(int (&fds)[2]) {
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
  }
  return pid;
}

// Runs autoplay with args; `killAt` is asked after every line for the moment of the kill (seconds
// from the launch; negative: not yet known, let it run).
Run Launch(const std::vector<std::string>& args, const std::function<double(const Run&)>& killAt) {
  int fds[2];
  pid_t pid = ForkWritingTo(fds);
  if (pid == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(AUTOPLAY_PATH));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(AUTOPLAY_PATH, argv.data());
    _exit(127);
  }
  close(fds[1]);
  Run run;
  const auto start = Clock::now();
  auto elapsed = [&] { return Seconds(Clock::now() - start).count(); };
  char buf[4096];
  bool sent = false;
  size_t scanned = 0;
  auto scan = [&] {
    for (size_t nl; (nl = run.out.find('\n', scanned)) != std::string::npos; scanned = nl + 1)
      run.lines.push_back({elapsed(), run.out.substr(scanned, nl - scanned)});
  };
  double lastOutput = 0;
  for (;;) {
    const double due = killAt ? killAt(run) : -1;
    const double now = elapsed();
    if (due >= 0 && now >= due) break;
    if (now - lastOutput >= kSilenceLimit) {
      run.hung = true;
      break;
    }
    const double wait = std::min(due >= 0 ? due - now : kSilenceLimit, kSilenceLimit - (now - lastOutput));
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait * 1000) + 1) > 0) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) {
        run.seconds = elapsed();
        break;
      }
      run.out.append(buf, static_cast<size_t>(n));
      // Everything already written is read before the kill is weighed, so it is weighed on the
      // child's latest lines.
      for (pollfd more{fds[0], POLLIN, 0}; poll(&more, 1, 0) > 0 && (more.revents & POLLIN);) {
        const ssize_t m = read(fds[0], buf, sizeof buf);
        if (m <= 0) break;
        run.out.append(buf, static_cast<size_t>(m));
      }
      lastOutput = elapsed();
      scan();
    }
  }
  if (run.seconds == 0) {
    kill(pid, SIGKILL);
    sent = true;
    run.seconds = elapsed();
  }
  // Whatever was written before the kill still counts.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<size_t>(n));
  scan();
  close(fds[0]);
  waitpid(pid, &run.status, 0);
  // A child that had already ended (or was ending) when the signal went out was not killed.
  run.killed = sent && !run.hung && WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;
  return run;
}

using Level = std::pair<int, std::string>;  // (stage, game)

// Where the child was when it died, from the last line it wrote.
struct Place {
  std::string kind;  // "starting", "lobby", "play", "ending" (play over, win not yet stored), "win"
  std::string scene;
  int stage = 0, level = 0;
  int moves = 0;         // moves made in the level
  double intoLevel = 0;  // seconds since its ENTER
};

Place PlaceAtEnd(const Run& run) {
  Place p{"starting", "", 0, 0, 0, 0};
  for (const Line& l : run.lines) {
    std::istringstream in(l.text);
    std::string word;
    in >> word;
    if (word == "READY" || word == "LOBBY") {
      p = {"lobby", "", 0, 0, 0, 0};
    } else if (word == "ENTER") {
      p = {"play", "", 0, 0, 0, 0};
      in >> p.stage >> p.scene >> p.level;
      p.intoLevel = run.seconds - l.at;
    } else if (word == "MOVE") {
      ++p.moves;
    } else if (word == "STOP" && p.kind == "play") {
      p.kind = "ending";
    } else if (word == "WIN") {
      p.kind = "win";
    }
  }
  return p;
}

// The (stage, game) pairs a --check run prints as stored; false when it cannot be read.
bool StoredLevels(const Run& check, std::set<Level>* stored) {
  const auto at = check.out.find("PROGRESS ");
  if (at == std::string::npos) return false;
  const auto end = check.out.find('\n', at);
  auto j = nlohmann::json::parse(check.out.substr(at + 9, end == std::string::npos ? end : end - at - 9), nullptr, false);
  if (!j.is_array()) return false;
  for (auto& e : j) {
    if (!e.is_object()) return false;
    for (auto& g : e.value("finishedGame", nlohmann::json::array()))
      if (g.is_string()) stored->insert({e.value("StageID", 0), g.get<std::string>()});
  }
  return true;
}

bool Succeeded(const Run& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

// --workers N: N kill tests at once, each a process of its own with its own seed and data folder;
// their lines are relayed with the worker's number, and their counts summed at the end.
int RunWorkers(int workers, int rounds, uint64_t seed) {
  const auto start = Clock::now();
  struct Worker {
    pid_t pid;
    int fd;
    std::string out;
    size_t relayed = 0;
  };
  std::vector<Worker> all;
  for (int w = 0; w < workers; ++w) {
    const int share = rounds / workers + (w < rounds % workers ? 1 : 0);
    int fds[2];
    pid_t pid = ForkWritingTo(fds);
    if (pid == 0) {
      const std::string r = std::to_string(share), s = std::to_string(seed + 1000 * static_cast<uint64_t>(w));
      execl("/proc/self/exe", "kill_test", "--rounds", r.c_str(), "--seed", s.c_str(), "--totals", nullptr);
      _exit(127);
    }
    close(fds[1]);
    all.push_back({pid, fds[0], "", 0});
  }
  for (size_t open = all.size(); open > 0;) {
    std::vector<pollfd> polls;
    for (auto& w : all)
      if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) <= 0) continue;
    for (auto& w : all) {
      if (w.fd < 0) continue;
      const auto p = std::find_if(polls.begin(), polls.end(), [&](const pollfd& x) { return x.fd == w.fd; });
      if (p == polls.end() || !(p->revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(w.fd, buf, sizeof buf);
      if (n <= 0) {
        close(w.fd);
        w.fd = -1;
        --open;
        continue;
      }
      w.out.append(buf, static_cast<size_t>(n));
      for (size_t nl; (nl = w.out.find('\n', w.relayed)) != std::string::npos; w.relayed = nl + 1)
        std::printf("worker %td: %.*s\n", &w - all.data(), static_cast<int>(nl - w.relayed), w.out.c_str() + w.relayed);
      std::fflush(stdout);
    }
  }
  int failed = 0, kills = 0, done = 0, notKilled = 0;
  std::map<std::string, int> in;
  for (auto& w : all) {
    int status = 0;
    waitpid(w.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    const auto at = w.out.rfind("TOTALS ");
    const auto j = at == std::string::npos
                       ? nlohmann::json()
                       : nlohmann::json::parse(w.out.substr(at + 7, w.out.find('\n', at) - at - 7), nullptr, false);
    if (!j.is_object()) {
      std::printf("worker %td ended without its counts\n", &w - all.data());
      ++failed;
      continue;
    }
    done += j.value("rounds", 0);
    kills += j.value("kills", 0);
    notKilled += j.value("notKilled", 0);
    const nlohmann::json counts = j.value("in", nlohmann::json::object());
    for (auto& [k, v] : counts.items())
      if (v.is_number_integer()) in[k] += v.get<int>();
  }
  std::string perGame;
  int neverKilled = 0;
  for (auto& [k, v] : in)
    if (k != "lobby" && k != "ending" && k != "win" && k != "starting") {
      perGame += " " + k + " " + std::to_string(v) + ",";
      if (v == 0) {
        std::printf("%s was never killed in play\n", k.c_str());
        ++neverKilled;
      }
    }
  std::printf("kill test, %d workers: %d rounds, %d real kills; kills in play:%s in the lobby %d, as a play ended %d, "
              "at a win %d, while starting %d; %d not killed; %.1f s wall\n",
              workers, done, kills, perGame.c_str(), in["lobby"], in["ending"], in["win"], in["starting"], notKilled,
              Seconds(Clock::now() - start).count());
  std::printf("%d of %d workers failed, %d games never killed in play\n", failed, workers, neverKilled);
  return failed || neverKilled ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
  int rounds = 6, workers = 1;
  uint64_t seed = 1;
  bool totals = false;  // end with one TOTALS line for RunWorkers
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::stoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::stoull(argv[++i]);
    else if (a == "--workers" && i + 1 < argc) workers = std::max(1, std::stoi(argv[++i]));
    else if (a == "--totals") totals = true;
    else {
      std::fprintf(stderr, "usage: kill_test [--rounds N] [--seed N] [--workers N]\n");
      return 2;
    }
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);  // a long run shows its rounds as they end
  if (workers > 1) return RunWorkers(workers, rounds, seed);
  const auto wallStart = Clock::now();
  auto dir = std::filesystem::temp_directory_path() / ("mindloft-kill-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::mt19937_64 rng(seed);
  auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  double childSeconds = 0, checkSeconds = 0, prepareSeconds = 0;

  std::map<std::string, int> levelsOf;  // the levels each played game holds in the opened stages
  std::set<Level> known;                // the levels stored as won: prepared, or reported by the child
  int failures = 0;
  // A fresh data folder prepared with every stage open; the games' level counts come from it.
  auto prepare = [&] {
    std::filesystem::remove_all(dir);
    Run prep = Launch({"--data-dir", dir.string(), "--prepare"}, nullptr);
    Run check = Launch({"--data-dir", dir.string(), "--check"}, nullptr);
    prepareSeconds += prep.seconds + check.seconds;
    levelsOf.clear();
    known.clear();
    std::istringstream in(prep.out);
    for (std::string line; std::getline(in, line);) {
      char scene[64] = {};
      int n = 0;
      if (std::sscanf(line.c_str(), "GAME %63s %d levels", scene, &n) == 2 && n > 0) levelsOf[scene] = n;
    }
    if (levelsOf.empty() || !Succeeded(prep) || !Succeeded(check) || !StoredLevels(check, &known)) {
      std::printf("kill test: the preparation failed\n%s%s", prep.out.c_str(), check.out.c_str());
      return false;
    }
    return true;
  };
  if (!prepare()) return 1;
  std::vector<std::string> games;
  for (auto& [scene, n] : levelsOf) games.push_back(scene);
  auto leftOf = [&](const std::string& scene) {
    int won = 0;
    for (auto& l : known) won += l.second == scene;
    return levelsOf[scene] - won;
  };
  auto leftAll = [&] {
    int left = 0;
    for (auto& g : games) left += std::max(0, leftOf(g));
    return left;
  };

  // How long a child takes to start and a level with its way through the lobby (ENTER to ENTER);
  // how many moves each level of each game takes, and the time between two moves of a game; all
  // learnt from the lines of the children.
  double boot = 0.4, cycle = 0.3;
  std::map<std::pair<std::string, int>, int> movesOf;  // (game, level) -> moves to its win
  std::map<std::string, double> moveGap;
  std::map<std::string, double> stopTime;  // from the end of a level's play to its stored win
  auto learn = [](double& estimate, double seen) { estimate = estimate <= 0 ? seen : 0.5 * estimate + 0.5 * seen; };
  auto learnFrom = [&](const Run& run) {
    if (run.ready() > 0) learn(boot, run.ready());
    double lastEnter = -1, lastEvent = -1, lastStop = -1;
    std::string scene;
    int level = 0, moves = 0;
    for (const Line& l : run.lines) {
      if (l.text.rfind("ENTER ", 0) == 0) {
        if (lastEnter >= 0) learn(cycle, l.at - lastEnter);
        lastEnter = lastEvent = l.at;
        std::istringstream in(l.text.substr(6));
        int stage = 0;
        in >> stage >> scene >> level;
        moves = 0;
      } else if (l.text.rfind("MOVE ", 0) == 0 && lastEvent >= 0) {
        learn(moveGap[scene], l.at - lastEvent);
        lastEvent = l.at;
        ++moves;
      } else if (l.text == "STOP" && lastEvent >= 0) {
        lastStop = l.at;
      } else if (l.text.rfind("WIN ", 0) == 0 && lastEvent >= 0) {
        movesOf[{scene, level}] = moves;
        if (lastStop >= 0) learn(stopTime[scene], l.at - lastStop);
        lastEvent = lastStop = -1;
      }
    }
  };

  std::map<std::string, int> killsIn;  // kills in play, by game; "lobby", "starting", "ending", "win" besides
  int kills = 0, notKilled = 0;
  bool freshStart = false;  // the last free child ended by itself: start over
  for (int round = 0; round < rounds; ++round) {
    // Rounds cycle the games; after each cycle, one free round.
    const size_t slot = static_cast<size_t>(round) % (games.size() + 1);
    const std::string target = slot < games.size() ? games[slot] : "";
    if ((target.empty() ? leftAll() <= 0 || freshStart : leftOf(target) <= 0) && !prepare()) return 1;
    freshStart = false;
    std::vector<std::string> args = {"--data-dir", dir.string(), "--seed", std::to_string(seed + round)};
    std::function<double(const Run&)> killAt;
    std::string plan;
    if (target.empty()) {
      // Any moment from the launch through the next few levels: while starting, in the lobby, at a
      // win or in play. A window over all the play that is left would make most of these rounds
      // replay dozens of levels before their kill, and start over from a fresh folder when they outrun it.
      const double t = uniform(0.0, boot + static_cast<double>(std::min(leftAll(), 4)) * cycle);
      killAt = [t](const Run&) { return t; };
      char b[64];
      std::snprintf(b, sizeof b, "free, kill at %.2f s", t);
      plan = b;
    } else {
      // Inside the k-th level this child enters: after one of its moves but the last (or after its
      // entry), at a share of the time a move of the game takes. A level not yet seen is killed
      // after its entry; one won before the kill came moves the kill on to the next level, after its entry.
      // From the third cycle on, one round in three aims at the win instead: from the end of the
      // level's play to a little past its stored win. (The first two cycles kill every game in play.)
      args.insert(args.end(), {"--game", target});
      const int left = leftOf(target);
      const int k = 1 + static_cast<int>(rng() % static_cast<uint64_t>(std::min(3, left)));
      const double share = uniform(0.02, 0.5);
      const uint64_t pick = rng();
      const bool atWin = static_cast<size_t>(round) >= 2 * (games.size() + 1) && rng() % 3 == 0;
      const double pastStop = uniform(0.0, 1.5);
      killAt = [k, share, pick, atWin, pastStop, target, &movesOf, &moveGap, &stopTime](const Run& run) {
        const auto g = moveGap.find(target);
        const double gap = g != moveGap.end() ? g->second : 0.002;
        const auto t = stopTime.find(target);
        const double stop = t != stopTime.end() ? t->second : 0.01;
        // Every line read so far is weighed: a level whose play (or, aiming at the win, whose return
        // to the lobby) is already over when its lines arrive together moves the aim on to the next.
        int entered = 0, event = -1, chosen = 0;
        double due = -1;
        for (const Line& l : run.lines) {
          if (l.text.rfind("ENTER ", 0) == 0) {
            if (++entered < k) continue;
            std::istringstream in(l.text.substr(6));
            int stage = 0, level = 0;
            std::string scene;
            in >> stage >> scene >> level;
            const auto m = movesOf.find({scene, level});
            chosen = entered != k || m == movesOf.end() || m->second <= 1
                         ? 0
                         : static_cast<int>(pick % static_cast<uint64_t>(m->second));
            event = 0;
            due = !atWin && chosen == 0 ? l.at + share * gap : -1;
          } else if (entered < k) {
            continue;
          } else if (l.text.rfind("MOVE ", 0) == 0) {
            if (!atWin && ++event == chosen) due = l.at + share * gap;
          } else if (l.text == "STOP") {
            due = atWin ? l.at + pastStop * stop : -1;
          } else if (l.text == "LOBBY") {
            due = -1;
          }
        }
        return due;
      };
      char b[96];
      std::snprintf(b, sizeof b, "%s, kill in its level %d of this start%s", target.c_str(), k, atWin ? ", aiming at its win" : "");
      plan = b;
    }
    const int leftBefore = target.empty() ? leftAll() : leftOf(target);
    Run run = Launch(args, killAt);
    childSeconds += run.seconds;
    learnFrom(run);

    // What the child reported as stored, and the level it was in when it died.
    std::set<Level> reported;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
      char scene[64] = {};
      int stage = 0;
      if (std::sscanf(line.c_str(), "WIN %d %63s", &stage, scene) == 2) reported.insert({stage, scene});
    }
    const Place place = PlaceAtEnd(run);

    Run check = Launch({"--data-dir", dir.string(), "--check"}, nullptr);
    checkSeconds += check.seconds;
    bool ok = Succeeded(check);
    std::set<Level> stored;
    if (!StoredLevels(check, &stored)) ok = false;
    std::string problems;
    known.insert(reported.begin(), reported.end());
    for (const Level& l : known)
      if (!stored.count(l)) {
        problems += "  the " + l.second + " win of stage " + std::to_string(l.first) + " was lost\n";
        ok = false;
      }
    // Only the level in play may have been stored without its WIN line (killed between the two).
    for (const Level& l : stored)
      if (!known.count(l)) {
        if ((place.kind == "play" || place.kind == "ending" || place.kind == "win") && l == Level{place.stage, place.scene}) {
          known.insert(l);
        } else {
          problems += "  a " + l.second + " win of stage " + std::to_string(l.first) + " was stored but never won\n";
          ok = false;
        }
      }
    if (run.hung) {
      problems += "  the child was silent for " + std::to_string(static_cast<int>(kSilenceLimit)) + " s and was killed as stuck\n";
      ok = false;
    }

    char head[160];
    std::snprintf(head, sizeof head, "round %d (%s, %d levels left): ", round, plan.c_str(), leftBefore);
    if (run.killed) {
      ++kills;
      if (place.kind == "play") {
        ++killsIn[place.scene];
        std::printf("%skilled in play of %s level %d (stage %d) after %d moves, %.3f s into the level, %.2f s after the start",
                    head, place.scene.c_str(), place.level, place.stage, place.moves, place.intoLevel, run.seconds);
      } else if (place.kind == "ending") {
        ++killsIn["ending"];
        std::printf("%skilled as the play of %s level %d (stage %d) ended, before its win was reported stored, %.2f s after the start",
                    head, place.scene.c_str(), place.level, place.stage, run.seconds);
      } else if (place.kind == "win") {
        ++killsIn["win"];
        std::printf("%skilled at the win of %s level %d (stage %d), %.2f s after the start", head, place.scene.c_str(),
                    place.level, place.stage, run.seconds);
      } else {
        ++killsIn[place.kind];
        std::printf("%skilled %s, %.2f s after the start", head, place.kind == "lobby" ? "in the lobby" : "while starting",
                    run.seconds);
      }
    } else if (!run.hung) {
      ++notKilled;
      freshStart = target.empty();
      // A child that ends by itself must have won everything it could and said so.
      const bool done = Succeeded(run) && run.out.find("DONE ") != std::string::npos;
      if (!done) {
        problems += "  the child ended by itself without finishing its play (status " + std::to_string(run.status) + ")\n";
        ok = false;
      }
      std::printf("%snot killed: ended by itself after %.2f s", head, run.seconds);
    } else {
      std::printf("%sstuck", head);
    }
    std::printf("; wins stored: %zu, restart %s\n", known.size(), ok ? "ok" : "FAILED");
    if (!ok) {
      std::printf("%s%s", problems.c_str(), check.out.c_str());
      ++failures;
    }
  }
  std::filesystem::remove_all(dir);

  std::string perGame;
  std::vector<std::string> neverKilled;
  for (auto& g : games) {
    perGame += " " + g + " " + std::to_string(killsIn[g]) + ",";
    if (killsIn[g] == 0) neverKilled.push_back(g);
  }
  const double wall = Seconds(Clock::now() - wallStart).count();
  std::printf("kill test: %d rounds, %d real kills (seed %llu); kills in play:%s in the lobby %d, as a play ended %d, "
              "at a win %d, while starting %d; %d not killed\n",
              rounds, kills, static_cast<unsigned long long>(seed), perGame.c_str(), killsIn["lobby"],
              killsIn["ending"], killsIn["win"], killsIn["starting"], notKilled);
  std::printf("kill test: %.1f s wall: children %.1f s, checks %.1f s, preparations %.1f s\n", wall, childSeconds,
              checkSeconds, prepareSeconds);
  // A round plan long enough to reach every game must have killed each one in play.
  if (rounds >= static_cast<int>(games.size()))
    for (auto& g : neverKilled) {
      std::printf("%s was never killed in play\n", g.c_str());
      ++failures;
    }
  // A kill test whose children mostly end by themselves tests little: that is a failure too.
  if (rounds >= 4 && kills * 2 < rounds) {
    std::printf("too few rounds killed: %d of %d\n", kills, rounds);
    ++failures;
  }
  if (totals) {
    nlohmann::json t = {{"rounds", rounds}, {"kills", kills}, {"notKilled", notKilled}, {"in", killsIn}};
    std::printf("TOTALS %s\n", t.dump().c_str());
  }
  std::printf("%d passed, %d failed\n", rounds - failures, failures);
  return failures ? 1 : 0;
}
