#include "feed.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "release.h"
#include "site.h"

namespace fh::site {

namespace {

using nlohmann::json;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::system_clock;

// A text in both languages; the feed carries the one asked for.
struct Text {
    const char* en;
    const char* tr;
    const char* in(bool turkish) const { return turkish ? tr : en; }
};

std::string iso(system_clock::time_point at) {
    return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", std::chrono::floor<std::chrono::seconds>(at));
}

struct Server {
    const char* id;
    Text name;
    Text location;
    const char* country;
    int players;  // negative: offline
    int slots;
    const char* host;  // null for planned servers
    int port;
    bool collisions;
    bool synced_weather;
    std::optional<int> city_limit;
    std::optional<int> road_limit;
};

// Game servers answer on loopback addresses, so the launcher's pings stay on this machine.
const Server servers[] = {
    {"eu-1",
     {"Simulation 1", "Simülasyon 1"},
     {"Frankfurt", "Frankfurt"},
     "DE",
     2184,
     3500,
     "127.18.1.11",
     42001,
     true,
     true,
     50,
     90},
    {"eu-2",
     {"Simulation 2", "Simülasyon 2"},
     {"Amsterdam", "Amsterdam"},
     "NL",
     1432,
     3500,
     "127.18.1.12",
     42002,
     true,
     true,
     50,
     90},
    {"eu-3",
     {"Arcade", "Arcade"},
     {"Paris", "Paris"},
     "FR",
     611,
     2000,
     "127.18.2.21",
     42011,
     false,
     false,
     std::nullopt,
     std::nullopt},
    {"tr-1",
     {"Anatolia", "Anadolu"},
     {"Istanbul", "İstanbul"},
     "TR",
     957,
     2500,
     "127.18.3.31",
     42021,
     true,
     true,
     50,
     110},
    {"pl-1",
     {"Convoy Hub", "Konvoy Merkezi"},
     {"Warsaw", "Varşova"},
     "PL",
     318,
     1000,
     "127.18.4.41",
     42031,
     true,
     true,
     60,
     100},
    {"se-1",
     {"Nordic Roads", "Kuzey Yolları"},
     {"Stockholm", "Stokholm"},
     "SE",
     204,
     1000,
     "127.18.5.51",
     42041,
     true,
     true,
     50,
     std::nullopt},
    {"it-1",
     {"Mediterranean", "Akdeniz"},
     {"Milan", "Milano"},
     "IT",
     489,
     1500,
     "127.18.6.61",
     42051,
     true,
     false,
     std::nullopt,
     130},
    {"uk-1",
     {"Simulation UK", "Simülasyon Birleşik Krallık"},
     {"London", "Londra"},
     "GB",
     -1,
     2000,
     "127.18.7.71",
     42061,
     true,
     true,
     48,
     96},
    {"es-1",
     {"Iberia", "İberya"},
     {"Madrid", "Madrid"},
     "ES",
     -1,
     2000,
     nullptr,
     0,
     true,
     true,
     50,
     90},
    {"ro-1",
     {"Balkan Express", "Balkan Ekspresi"},
     {"Bucharest", "Bükreş"},
     "RO",
     -1,
     1500,
     nullptr,
     0,
     true,
     false,
     50,
     90},
};

json server_json(const Server& server, bool turkish) {
    bool planned = server.host == nullptr;
    auto limit = [](std::optional<int> value) { return value ? json(*value) : json(nullptr); };
    return {
        {"id", server.id},
        {"game", "ets2"},
        {"name", server.name.in(turkish)},
        {"location", server.location.in(turkish)},
        {"country", server.country},
        {"online", server.players >= 0},
        {"players", std::max(server.players, 0)},
        {"slots", server.slots},
        {"host", planned ? json(nullptr) : json(server.host)},
        {"port", planned ? json(nullptr) : json(server.port)},
        {"planned", planned},
        {"collisions", server.collisions},
        {"syncedWeather", server.synced_weather},
        {"speedLimit", {{"city", limit(server.city_limit)}, {"road", limit(server.road_limit)}}},
    };
}

struct Post {
    const char* slug;
    const char* kind;
    const char* version;  // change logs only
    Text title;
    Text summary;
    int days_ago;
    bool picture;
};

const Post posts[] = {
    {"client-1-4-2",
     "changelog",
     release_version,
     {"Smoother convoys and faster joins", "Daha akıcı konvoylar, daha hızlı bağlanma"},
     {"Trailers in long convoys no longer jitter at speed, and joining a busy server takes "
      "half the time.",
      "Uzun konvoylarda dorseler artık yüksek hızda titremiyor; kalabalık bir sunucuya "
      "bağlanmak yarı yarıya kısaldı."},
     1,
     true},
    {"winter-convoy-season",
     "news",
     nullptr,
     {"Winter convoy season starts", "Kış konvoy sezonu başlıyor"},
     {"Snow chains on: six weeks of weekly convoys across the Alps and Scandinavia, with a "
      "new route every Saturday.",
      "Zincirleri takın: Alpler ve İskandinavya boyunca altı hafta sürecek haftalık "
      "konvoylar, her cumartesi yeni bir rota."},
     4,
     true},
    {"maintenance-uk-1",
     "announcement",
     nullptr,
     {"Simulation UK is down for maintenance", "Simülasyon Birleşik Krallık bakımda"},
     {"We are moving the server to new hardware. Expect it back within two days; your "
      "progress is safe.",
      "Sunucuyu yeni donanıma taşıyoruz. İki gün içinde geri dönmesini bekliyoruz; "
      "ilerlemeniz güvende."},
     6,
     false},
    {"iberia-announced",
     "news",
     nullptr,
     {"Iberia and Balkan Express are coming", "İberya ve Balkan Ekspresi geliyor"},
     {"Two new servers for the south: Madrid and Bucharest open to everyone later this "
      "season.",
      "Güney için iki yeni sunucu: Madrid ve Bükreş bu sezonun ilerleyen günlerinde herkese "
      "açılıyor."},
     11,
     true},
    {"client-1-4-0",
     "changelog",
     "1.4.0",
     {"Game 1.53 support", "Oyun 1.53 desteği"},
     {"The client follows the game to 1.53, adds synced weather and brings speed limits per "
      "server.",
      "İstemci oyunla birlikte 1.53'e geçti; eşzamanlı hava durumu ve sunucuya özel hız "
      "sınırları geldi."},
     18,
     true},
    {"rules-update",
     "announcement",
     nullptr,
     {"Updated server rules", "Güncellenen sunucu kuralları"},
     {"Ramming at toll gates and blocking ferry ramps now lead to a kick straight away.",
      "Gişelerde çarpma ve feribot rampalarını kapatma artık doğrudan atılmayla "
      "sonuçlanıyor."},
     25,
     false},
};

json post_json(const Post& post, bool turkish, const std::string& site_url,
               system_clock::time_point now) {
    auto published = std::chrono::floor<hours>(now) - days(post.days_ago) - hours(3);
    return {
        {"id", post.slug},
        {"kind", post.kind},
        {"version", post.version ? json(post.version) : json(nullptr)},
        {"title", post.title.in(turkish)},
        {"summary", post.summary.in(turkish)},
        {"publishedAt", iso(published)},
        {"url", site_url + "/news/" + post.slug},
        {"image",
         post.picture ? json(site_url + "/img/news-" + post.slug + ".svg") : json(nullptr)},
    };
}

struct Event {
    const char* id;
    const char* kind;
    Text title;
    Text summary;
    int in_days;
    int hour;  // UTC
    Text from;
    Text to;
    const char* server;  // id in the server table
    const char* organiser;
    int going;
};

const Event events[] = {
    {"alpine-crossing",
     "convoy",
     {"Alpine Crossing", "Alp Geçişi"},
     {"Over the Brenner in the snow: a steady 70 km/h convoy from Munich to Verona.",
      "Karda Brenner'i aşıyoruz: Münih'ten Verona'ya saatte 70 km ile sakin bir konvoy."},
     2,
     18,
     {"Munich", "Münih"},
     {"Verona", "Verona"},
     "eu-1",
     "Anatolian Freight Lines",
     184},
    {"bosphorus-night-run",
     "convoy",
     {"Bosphorus Night Run", "Boğaz Gece Turu"},
     {"Istanbul to Ankara by night, with a tea stop at Bolu.",
      "Gece İstanbul'dan Ankara'ya, Bolu'da çay molasıyla."},
     5,
     19,
     {"Istanbul", "İstanbul"},
     {"Ankara", "Ankara"},
     "tr-1",
     "Kervan Logistics",
     246},
    {"community-meetup",
     "event",
     {"Community meetup at Rotterdam port", "Rotterdam limanında topluluk buluşması"},
     {"Park up, show off your paint jobs and meet the team. Screenshot contest at 20:00.",
      "Aracınızı park edin, boyalarınızı gösterin ve ekiple tanışın. Saat 20:00'de ekran "
      "görüntüsü yarışması."},
     9,
     18,
     {"Rotterdam", "Rotterdam"},
     {"Rotterdam", "Rotterdam"},
     "eu-2",
     "Fernhaulers Team",
     412},
    {"nordkapp-express",
     "convoy",
     {"Nordkapp Express", "Nordkapp Ekspresi"},
     {"The long one: Stockholm to the far north, three hours with two breaks.",
      "Uzun yol: Stokholm'den en kuzeye, iki molayla üç saat."},
     13,
     17,
     {"Stockholm", "Stokholm"},
     {"Kiruna", "Kiruna"},
     "se-1",
     "Polar Haulage",
     97},
    {"warsaw-berlin",
     "convoy",
     {"Warsaw–Berlin Freight Line", "Varşova–Berlin Yük Hattı"},
     {"A classic motorway run for newcomers: quiet pace, mentors in every group.",
      "Yeni başlayanlar için klasik otoyol turu: sakin tempo, her grupta bir rehber."},
     20,
     18,
     {"Warsaw", "Varşova"},
     {"Berlin", "Berlin"},
     "pl-1",
     "Vistula Transport",
     133},
    {"riviera-sunset",
     "event",
     {"Riviera Sunset Cruise", "Riviera Gün Batımı Turu"},
     {"Coastal roads from Genoa to Nice, photo stops included. Arcade rules apply.",
      "Cenova'dan Nice'e sahil yolları, fotoğraf molaları dahil. Arcade kuralları geçerli."},
     27,
     16,
     {"Genoa", "Cenova"},
     {"Nice", "Nice"},
     "eu-3",
     "Riviera Roadtrains",
     158},
    {"new-year-convoy",
     "convoy",
     {"New Year Convoy", "Yılbaşı Konvoyu"},
     {"The biggest convoy of the year, from Frankfurt to Paris. Arrive early: slots fill up.",
      "Yılın en büyük konvoyu, Frankfurt'tan Paris'e. Erken gelin: yerler çabuk doluyor."},
     34,
     18,
     {"Frankfurt", "Frankfurt"},
     {"Paris", "Paris"},
     "eu-1",
     "Fernhaulers Team",
     1206},
};

json event_json(const Event& event, bool turkish, const std::string& site_url,
                system_clock::time_point now) {
    auto departs = std::chrono::floor<days>(now) + days(event.in_days) + hours(event.hour);
    const char* server_name = event.server;
    for (const auto& server : servers) {
        if (std::string_view(server.id) == event.server) server_name = server.name.in(turkish);
    }
    return {
        {"id", event.id},
        {"kind", event.kind},
        {"title", event.title.in(turkish)},
        {"summary", event.summary.in(turkish)},
        {"meetupAt", iso(departs - minutes(30))},
        {"departsAt", iso(departs)},
        {"from", event.from.in(turkish)},
        {"to", event.to.in(turkish)},
        {"server", server_name},
        {"organiser", event.organiser},
        {"going", event.going},
        {"image", site_url + "/img/event-" + event.id + ".svg"},
        {"url", site_url + "/events/" + event.id},
    };
}

}  // namespace

json feed_document(const std::string& site_url, const std::string& language,
                   system_clock::time_point now) {
    bool turkish = language == "tr";
    json feed = {
        {"release", {{"version", release_version}, {"gameVersion", release_game_version}}},
        {"servers", json::array()},
        {"news", json::array()},
        {"events", json::array()},
    };
    for (const auto& server : servers)
        feed["servers"].push_back(server_json(server, turkish));
    for (const auto& post : posts)
        feed["news"].push_back(post_json(post, turkish, site_url, now));
    for (const auto& event : events)
        feed["events"].push_back(event_json(event, turkish, site_url, now));
    return feed;
}

void add_feed_routes(Site& site) {
    std::string url = site.url();
    site.route("GET", "/api/v1/launcher/feed", [url](const Received& request) {
        const std::string* lang = request.param("lang");
        if (lang == nullptr || (*lang != "en" && *lang != "tr")) {
            return Reply::json({{"error", "lang must be en or tr"}}, 400);
        }
        return Reply::json(feed_document(url, *lang, system_clock::now()));
    });
}

}  // namespace fh::site
