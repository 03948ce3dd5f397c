// Hashing the client folder and the verified download, against OpenSSL's own command line
// on the same bytes.
#include <fmt/format.h>

#include <thread>

#include "figures.h"
#include "inputs.h"
#include "platform/cores.h"
#include "tls_server.h"

namespace fh::bench {

namespace {

Side timed(std::vector<std::string> argv, Environment env) {
    return [argv = std::move(argv), env = std::move(env)]() -> Result<std::vector<double>> {
        auto seconds = timed_run(argv, env);
        if (!seconds) return fail(seconds.error());
        return std::vector<double>{*seconds};
    };
}

// Runs a side, then removes what it wrote.
Side removing(Side side, std::filesystem::path written) {
    return [side = std::move(side), written = std::move(written)]() {
        auto result = side();
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        return result;
    };
}

std::string rate_text(std::uint64_t bytes, double seconds) {
    return fmt::format("{} ({:.0f} MB/s)", seconds_text(seconds),
                       static_cast<double>(bytes) / seconds / 1e6);
}

Figure speed_figure(const std::string& name, double bound, std::uint64_t bytes, double launcher,
                    double anchor) {
    return {.name = name,
            .launcher = rate_text(bytes, launcher),
            .anchor = rate_text(bytes, anchor),
            .ratio = anchor / launcher,
            .goal = fmt::format("≥ {:.2f}× the anchor's speed", bound),
            .met = goal_met(Goal::speed_at_least, bound, launcher, anchor)};
}

std::filesystem::path client_folder_in(const Bench& bench) {
    return bench.work / "data" / "Fernhaulers" / "client";
}

Environment updates_env(const Bench& bench) {
    Environment env = bench.env;
    env["XDG_DATA_HOME"] = (bench.work / "data").string();
    return env;
}

std::string size_name(std::uint64_t bytes) {
    constexpr std::uint64_t mib = 1024 * 1024;
    return bytes % (1024 * mib) == 0 ? fmt::format("{} GiB", bytes / (1024 * mib))
                                     : fmt::format("{} MiB", bytes / mib);
}

constexpr const char* big_name = "big.scs";

}  // namespace

Figure failed_figure(const std::string& name, const std::string& goal, const std::string& why) {
    return {
        .name = name, .launcher = "—", .anchor = "—", .goal = goal, .note = "not measured: " + why};
}

void hashing_figures(const Bench& bench, std::vector<Figure>& figures) {
    auto folder = client_folder_in(bench);
    auto updates = (bench.programs / "fernhaulers-bench-updates").string();
    auto env = updates_env(bench);

    std::string one_name = "hashing one " + size_name(bench.big_size) + " package file";
    std::string one_goal = "≥ 0.95× the anchor's speed";
    auto digest = write_random_file(folder / big_name, bench.big_size, 1);
    std::vector<PackageFile> one{{.path = big_name, .size = bench.big_size}};
    if (digest) one[0].sha256 = *digest;
    auto one_list = bench.work / "one.list";
    if (!digest || !write_list(one_list, one)) {
        figures.push_back(
            failed_figure(one_name, one_goal, digest ? "cannot write" : digest.error()));
    } else {
        auto series = interleave(
            {timed({updates, "hash", one_list.string()}, env),
             timed({"openssl", "dgst", "-sha256", (folder / one[0].path).string()}, env)},
            bench.rounds);
        if (!series) {
            figures.push_back(failed_figure(one_name, one_goal, series.error()));
        } else {
            figures.push_back(speed_figure(one_name, 0.95, bench.big_size, median((*series)[0][0]),
                                           median((*series)[1][0])));
        }
    }
    print(figures.back());

    std::string package_name = fmt::format("hashing a package of {} files, {} in all",
                                           bench.package_count, size_name(bench.package_size));
    // The launcher leaves one of the cores it may use to the window.
    unsigned workers = platform::background_workers();
    double bound = workers >= 2 ? 1.8 : 0.95;
    std::string package_goal =
        fmt::format("≥ {:.2f}× the anchor's speed ({} workers)", bound, workers);
    auto package = write_package(folder, bench.package_count, bench.package_size);
    auto package_list = bench.work / "package.list";
    if (!package || !write_list(package_list, *package)) {
        figures.push_back(
            failed_figure(package_name, package_goal, package ? "cannot write" : package.error()));
        print(figures.back());
        return;
    }
    std::vector<std::string> anchor{"openssl", "dgst", "-sha256"};
    for (const auto& file : *package)
        anchor.push_back((folder / file.path).string());
    auto series = interleave(
        {timed({updates, "hash", package_list.string()}, env), timed(anchor, env)}, bench.rounds);
    if (!series) {
        figures.push_back(failed_figure(package_name, package_goal, series.error()));
    } else {
        auto figure = speed_figure(package_name, bound, bench.package_size, median((*series)[0][0]),
                                   median((*series)[1][0]));
        figure.goal = package_goal;
        figures.push_back(figure);
    }
    print(figures.back());
}

void download_figure(const Bench& bench, std::vector<Figure>& figures) {
    std::string name = "verified download of " + size_name(bench.big_size) + " over HTTPS";
    std::string line_name = name + ", against curl -o /dev/null";
    std::string goal = "≥ 0.85× the bound's speed";
    std::string line_goal = "≥ 0.85× the anchor's speed";
    auto missed = [&](const std::string& why) {
        figures.push_back(failed_figure(line_name, line_goal, why));
        print(figures.back());
        figures.push_back(failed_figure(name, goal, why));
        print(figures.back());
    };
    auto folder = client_folder_in(bench);
    auto served = folder / big_name;
    auto list = read_list(bench.work / "one.list");
    if (!list || list->size() != 1) return missed("no file to serve");
    auto server = TlsServer::start(folder, bench.work / "tls");
    if (!server) return missed(server.error());
    auto url = (*server)->url(big_name);
    auto ca = (*server)->ca_file().string();
    auto target = bench.work / "downloads" / "big.scs";
    std::filesystem::create_directories(target.parent_path());
    auto env = updates_env(bench);
    auto curl = [&](const std::string& output) {
        return timed(
            {"curl", "--silent", "--fail", "--noproxy", "*", "--cacert", ca, "-o", output, url},
            env);
    };
    auto series = interleave(
        {removing(timed({(bench.programs / "fernhaulers-bench-updates").string(), "download", url,
                         ca, std::to_string(bench.big_size), (*list)[0].sha256, target.string()},
                        env),
                  target),
         curl("/dev/null"), timed({"openssl", "dgst", "-sha256", served.string()}, env),
         removing(curl(target.string()), target)},
        bench.rounds);
    if (!series) return missed(series.error());
    auto launcher = median((*series)[0][0]);
    // The line itself: what the same server gives a plain transfer that keeps nothing.
    auto line = speed_figure(line_name, 0.85, bench.big_size, launcher, median((*series)[1][0]));
    line.note = "anchor: curl -o /dev/null of the same file from the same server, interleaved";
    figures.push_back(line);
    print(figures.back());
    // A verified download is bound by the slower of its two halves: hashing the bytes
    // (where the processor has no SHA instructions) or moving them to disk (where it has).
    auto hash = median((*series)[2][0]);
    auto saved = median((*series)[3][0]);
    bool hash_bound = hash >= saved;
    auto figure = speed_figure(name, 0.85, bench.big_size, launcher, hash_bound ? hash : saved);
    figure.goal = goal;
    figure.note = hash_bound ? "anchor: openssl dgst -sha256 of the same bytes (the bound); "
                               "curl -o " +
                                   rate_text(bench.big_size, saved)
                             : "anchor: curl -o of the same file (the bound); openssl dgst "
                               "-sha256 " +
                                   rate_text(bench.big_size, hash);
    figures.push_back(figure);
    print(figures.back());
}

}  // namespace fh::bench
