// The import of a mod's archive: the root and pair it finds for the shapes mods come in, the
// refusals of entries that may not be unpacked, and that nothing but a whole container is ever
// left, whatever stops it. The archives come from make_archives.py; the source and game
// folders are in memory.
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "fixture_tree.h"
#include "memory_file_system.h"
#include "mods/import_job.h"
#include "mods/import_plan.h"
#include "mods/import_temp.h"
#include "mods/import_words.h"
#include "mods/mod_scan.h"
#include "platform/process.h"
#include "platform/win_path.h"
#include "recording_job_host.h"
#include "test_archives.h"

namespace varnholt {
namespace {

using test::read_tree;
using test::Tree;
using Status = ImportOutcome::Status;

// Source folders of the two pairs; each container is created in one of them.
const std::string sg_source = "C:\\mods\\sg";
const std::string root_source = "C:\\mods\\root";

class ImportTest : public ::testing::Test {
protected:
    test::MemoryFileSystem memory;
    // Every call of the code under test goes through fs so tests can fail or watch operations; the
    // tests read memory directly so their own checks add no calls.
    test::FaultyFileSystem fs{memory};
    test::RecordingJobHost host;

    ImportTest() {
        // Each pair's name maps to its source and game folder.
        host.pairs["SavedGames"] = {sg_source, "C:\\game\\sg"};
        host.pairs["DCS Root"] = {root_source, "C:\\game\\root"};
        // The game folders hold files and folders the root search can match against.
        test::write_tree(memory, "C:\\", {"mods/sg/", "mods/root/", "game/sg/Config/options.lua=game", "game/sg/Logs/",
                                          "game/root/Bin/DCS.exe=game", "game/root/Scripts/MissionScripting.lua=game"});
    }

    // The archive of that name, in memory.
    std::string archive(const std::string& name) {
        const std::string path = "C:\\in\\" + name;
        // Written once per name, so later plans of the same archive reuse the bytes.
        if (!memory.present(path)) {
            memory.create_dirs("C:\\in");
            memory.write_file(path, test::test_archive_bytes(name));
        }
        return path;
    }

    // The plan goes through fs too, so faults and call counts include planning.
    ImportPlan plan(const std::string& name, ImportRequest request = {}) {
        request.archive = archive(name);
        return plan_import(fs, host, request);
    }

    // Both source folders as they are now.
    Tree sources() { return read_tree(memory, "C:\\mods"); }
};

std::vector<std::string> components(const std::string& path) { return name_components(path); }

// Per archive: the root found inside it ("." for the archive's top), the pair it goes to, the
// entries left outside the root, then an import that writes every planned file.
TEST_F(ImportTest, FindsTheRootAndThePairOfEachShapeAndUnpacksEveryFile) {
    struct Case {
        const char* archive;
        const char* root;
        PairId pair;
        std::vector<std::string> left_out;
    };
    const Case cases[] = {
        {"A-4E-C.zip", "A-4E-C", PairId::saved_games, {"README.txt"}},  // an aircraft mod under a wrapper
        {"Flat Tech.zip", ".", PairId::saved_games, {}},
        {"Two Wrappers.zip", "Download/Hook Pack v2", PairId::saved_games, {}},
        {"Whole Path.zip", "Saved Games/DCS", PairId::saved_games, {}},
        {"SRS Hooks.zip", ".", PairId::saved_games, {}},          // a scripts mod as Scripts/...
        {"Viper Liveries.tar.gz", ".", PairId::saved_games, {}},  // a livery pack
        {"Caucasus Trees.7z", "DCS World", PairId::dcs_root, {}},  // a terrain mod for the installation
        {"Mission Scripting.zip", ".", PairId::dcs_root, {}},      // replaces a file of the installation
        {"Grüße.zip", ".", PairId::saved_games, {}},
    };
    for (const Case& c : cases) {
        const ImportPlan p = plan(c.archive);
        // Shows the first refusal when no reading was found.
        ASSERT_TRUE(p.reading) << c.archive << ": " << (p.refused() ? refusal_line(p.refusals[0]).text : "");
        EXPECT_EQ(joined(p.reading->root), c.root) << c.archive;
        EXPECT_EQ(p.reading->pair, c.pair) << c.archive;
        EXPECT_EQ(p.left_out, c.left_out) << c.archive;
        EXPECT_EQ(p.refusals.size(), 0U) << c.archive;

        const ImportOutcome out = run_import(fs, host, p);
        EXPECT_EQ(out.status, Status::imported) << c.archive;
        // files_written counts files only, not folders.
        EXPECT_EQ(out.files_written, static_cast<int>(p.files.size())) << c.archive;
        // Every file with the bytes the archive gives it, below the root; every folder too.
        const std::map<std::string, std::string> bytes = test::unpacked(memory, p.request.archive);
        Tree expected;
        for (const ImportItem& f : p.files) expected.push_back(f.path + "=" + bytes.at(f.archive_name));
        for (const ImportItem& f : p.folders) expected.push_back(f.path + "/");
        std::sort(expected.begin(), expected.end());
        // The container holds exactly the planned files and folders and nothing else.
        EXPECT_EQ(read_tree(memory, p.container), expected) << c.archive;
    }
    EXPECT_TRUE(memory.is_dir(sg_source + "\\Grüße\\Mods\\tech\\Grüße\\Leer"));  // an empty folder comes too
    // Only the containers: no import folder is left.
    for (const std::string& source : {sg_source, root_source})
        for (const DirEntry& e : memory.list_dir(source)) EXPECT_FALSE(is_import_folder_name(e.name)) << e.name;
}

TEST_F(ImportTest, SaysEachStepAndMovesTheBarOverTheFiles) {
    const ImportPlan p = plan("SRS Hooks.zip");
    // Planning reads both pairs, in this order, and logs nothing.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"read SavedGames", "read DCS Root"}));
    host.calls.clear();
    run_import(fs, host, p);
    // The bar's maximum is the file count, and each written file moves it by one.
    EXPECT_EQ(host.calls, (std::vector<std::string>{
                              "info: Archiv importieren: SRS Hooks.zip",
                              "info: Wurzel im Archiv: ., Paar: SavedGames, Container: SRS Hooks",
                              "max 2",
                              "value 1",
                              "value 2",
                              "success: Importiert: SavedGames/SRS Hooks, 2 Dateien, 13 Bytes",
                              "success: Vorgang abgeschlossen.",
                          }));
}

// Without hints several readings tie and are refused with all of them named; a root or a pair from
// the user picks one.
TEST_F(ImportTest, ReadingsThatAreEquallyGoodWaitForTheUsersChoice) {
    struct Case {
        const char* archive;
        std::optional<std::string> root;
        std::optional<PairId> pair;
        std::string refusal;  // empty: found
        std::string found_root = {};
        PairId found_pair = PairId::saved_games;
    };
    const Case cases[] = {
        {"Two Readings.zip", {}, {}, "Two Readings.zip: mehrere Lesarten sind gleich gut: Cockpit Mod für SavedGames, "
                                     "Optional Liveries für SavedGames; eine wählt varnholt-cli import ARCHIV --root "
                                     "PFAD --pair PAAR"},
        {"Two Readings.zip", "Optional Liveries", {}, "", "Optional Liveries"},
        {"Sound Pack.zip", {}, {}, "Sound Pack.zip: mehrere Lesarten sind gleich gut: . für SavedGames, . für DCS Root; "
                                   "eine wählt varnholt-cli import ARCHIV --root PFAD --pair PAAR"},
        {"Sound Pack.zip", {}, PairId::dcs_root, "", ".", PairId::dcs_root},
        {"Notes.zip", {}, {}, "Notes.zip: kein Ordner im Archiv entspricht einem Spielordner; die Wurzel wählt "
                              "varnholt-cli import ARCHIV --root PFAD --pair PAAR"},
        {"Notes.zip", "notes", PairId::saved_games, "", "notes"},
        {"Notes.zip", "notes", {}, "Notes.zip: mehrere Lesarten sind gleich gut: notes für SavedGames, notes für DCS Root; "
                                   "eine wählt varnholt-cli import ARCHIV --root PFAD --pair PAAR"},
        {"Notes.zip", "Notes", {}, "Notes.zip: im Archiv gibt es den Ordner Notes nicht"},
        {"A-4E-C.zip", ".", PairId::dcs_root, "", ".", PairId::dcs_root},  // the user's word counts
    };
    for (const Case& c : cases) {
        ImportRequest request;
        // The request takes the root as name components, not as one string.
        if (c.root) request.root = components(*c.root);
        request.pair = c.pair;
        const ImportPlan p = plan(c.archive, request);
        // "-" marks a case without a root hint.
        const std::string where = std::string(c.archive) + " " + c.root.value_or("-");
        if (c.refusal.empty()) {
            ASSERT_TRUE(p.reading) << where;
            EXPECT_FALSE(p.refused()) << where << ": " << refusal_line(p.refusals.at(0)).text;
            EXPECT_EQ(joined(p.reading->root), c.found_root) << where;
            EXPECT_EQ(p.reading->pair, c.found_pair) << where;
        } else {
            ASSERT_EQ(p.refusals.size(), 1U) << where;
            EXPECT_EQ(refusal_line(p.refusals[0]).text, c.refusal) << where;
        }
    }
}

// Each case is refused with its lines while the source folders stay as they were; across all cases
// fs sees no folder or file created.
TEST_F(ImportTest, RefusesEntriesThatMayNotBeUnpackedBeforeWritingAnything) {
    const Tree before = sources();
    struct Case {
        const char* archive;
        std::vector<std::string> lines;
    };
    const std::string unencrypted = "; Varnholt entpackt keine verschlüsselten Einträge";
    const std::string forbidden = " enthält ein Zeichen, das Windows in Namen nicht erlaubt (\\ / < > : \" | ? * oder ein "
                                  "Steuerzeichen)";
    const Case cases[] = {
        {"climb.zip", {"Mods/../../evil.lua: der Name führt mit \"..\" aus dem Zielordner hinaus"}},
        {"absolute.tar", {"/etc/evil.lua: der Name beginnt an der Wurzel eines Laufwerks"}},
        {"drive.zip", {"C:/Windows/evil.dll: der Name beginnt mit dem Laufwerk C:"}},
        {"unc.zip", {"//server/share/evil.lua: der Name beginnt mit einer Netzwerkfreigabe"}},
        {"symlink.zip", {"Mods/tech/x/entry.lua: ein symbolischer Link im Archiv"}},
        {"symlink.tar", {"Mods/tech/x/entry.lua: ein symbolischer Link im Archiv"}},
        {"hardlink.tar", {"Mods/b.lua: ein harter Link im Archiv"}},
        {"device.tar", {"Mods/tty: eine Gerätedatei, Pipe oder ein Socket im Archiv"}},
        {"fifo.tar", {"Mods/pipe: eine Gerätedatei, Pipe oder ein Socket im Archiv"}},
        {"reserved.zip",
         {"Mods/CON: „CON“ ist unter Windows ein reservierter Gerätename",
          "Mods/tech/aux.lua: „aux.lua“ ist unter Windows ein reservierter Gerätename"}},
        {"trailing.zip",
         {"Mods/tech./x.lua: „tech.“ endet mit einem Punkt oder Leerzeichen, die Windows abschneidet",
          "Mods/tech/x.lua : „x.lua “ endet mit einem Punkt oder Leerzeichen, die Windows abschneidet"}},
        {"characters.zip",
         {"Mods/what?.lua: „what?.lua“" + forbidden, "Mods/a<b>.lua: „a<b>.lua“" + forbidden, "Mods/a:b: „a:b“" + forbidden}},
        {"case.zip",
         {"Mods/Tech/X/other.lua: unterscheidet sich von Mods/tech nur in Groß- und Kleinschreibung, die Windows nicht "
          "auseinanderhält",
          "Mods/tech/X/Entry.lua: unterscheidet sich von Mods/tech/X/entry.lua nur in Groß- und Kleinschreibung, die "
          "Windows nicht auseinanderhält"}},
        {"twice.zip", {"Mods/tech/x.lua: steht zweimal im Archiv"}},
        {"file and folder.zip", {"Mods/tech/x.lua: Mods/tech ist im Archiv Datei und Ordner zugleich"}},
        {"encrypted.7z", {"Mods/tech/Secret/entry.lua: verschlüsselt" + unencrypted}},
        {"encrypted.zip", {"Mods/tech/Secret/entry.lua: verschlüsselt" + unencrypted}},
        {"encrypted names.7z",
         {"encrypted names.7z: das Inhaltsverzeichnis des Archivs ist verschlüsselt; Varnholt entpackt keine "
          "verschlüsselten Archive"}},
        {"bomb.zip",
         {"bomb.zip: entpackt mehr als das 100-Fache seiner Größe oder mehr als 20,0 GB (20,0 MB aus 19,6 kB): als "
          "Archivbombe abgelehnt"}},
    };
    for (const Case& c : cases) {
        // Cleared so only this archive's log lines are checked.
        host.calls.clear();
        const ImportOutcome out = run_import(fs, host, plan(c.archive));
        EXPECT_EQ(out.status, Status::refused) << c.archive;
        std::vector<std::string> lines;
        for (const std::string& call : host.log_lines())
            if (call.rfind("error: ", 0) == 0) lines.push_back(call.substr(7));
        EXPECT_EQ(lines, c.lines) << c.archive;
        // A refused import still ends with the same closing line as a finished one.
        EXPECT_EQ(host.log_lines().back(), "success: Vorgang abgeschlossen.") << c.archive;
        EXPECT_EQ(sources(), before) << c.archive;
    }
    // Counted over every case above, since fs is shared.
    EXPECT_EQ(fs.calls(test::FaultyFileSystem::Op::create_folder), 0);
    EXPECT_EQ(fs.calls(test::FaultyFileSystem::Op::create_new_file), 0);

    // An archive that cannot be read is refused already when planning.
    const ImportPlan broken = plan("not an archive.zip");
    ASSERT_EQ(broken.refusals.size(), 1U);
    EXPECT_EQ(refusal_line(broken.refusals[0]).text,
              "Archiv nicht lesbar: Cannot read the archive 'C:\\in\\not an archive.zip': Unrecognized archive format");
}

// A header that says less than its data gives, or a total beyond the limit once unpacking:
// the data is checked as it comes, before each piece is written.
TEST_F(ImportTest, DataBeyondWhatTheHeadersSayStopsTheImportAsABomb) {
    ImportPlan understated = plan("Viper Liveries.tar.gz");
    // Shrinks the header size the plan holds for the second file, so its data exceeds it.
    understated.files[1].size = 100;
    ImportPlan over_limit = plan("Viper Liveries.tar.gz");
    // A limit below the unpacked total of this archive.
    over_limit.size_limit = 5000;
    const std::pair<const ImportPlan*, std::string> cases[] = {
        {&understated, "Liveries/F-16C_50/Blue Viper/body.dds: liefert mehr Daten, als sein Kopf angibt: als Archivbombe "
                       "abgelehnt"},
        {&over_limit, "Viper Liveries.tar.gz: entpackt mehr als das 100-Fache seiner Größe oder mehr als 20,0 GB (10,3 kB "
                      "aus " + std::to_string(over_limit.archive_size) + " Bytes): als Archivbombe abgelehnt"},
    };
    for (const auto& [p, line] : cases) {
        host.calls.clear();
        const ImportOutcome out = run_import(fs, host, *p);
        EXPECT_EQ(out.status, Status::refused);
        EXPECT_EQ(out.refusals, 1);
        // The first two log lines are the opening info lines, so the error is the third.
        EXPECT_EQ(host.log_lines().at(2), "error: " + line);
        // Nothing is left, not even a partial container.
        EXPECT_EQ(sources(), (Tree{"root/", "sg/"}));
    }
}

TEST_F(ImportTest, AFailureAnywhereLeavesNoHalfContainer) {
    using Op = test::FaultyFileSystem::Op;
    struct Case {
        Op op;
        int nth;
    };
    // Each case fails the nth call of one operation, from creating folders to the final rename.
    const Case cases[] = {{Op::create_folder, 1}, {Op::create_folder, 3}, {Op::create_new_file, 2},
                          {Op::write_into_file, 2}, {Op::finish_file, 3}, {Op::flush_tree, 1},
                          {Op::rename_no_replace, 1}, {Op::open_file, 2}};
    for (const Case& c : cases) {
        // A new wrapper per case, so the call counts behind nth start at zero.
        test::FaultyFileSystem faulty{memory};
        faulty.fail_nth(c.op, c.nth);
        // Planned through the same faulty system, so calls made while planning count towards nth.
        const ImportPlan p = plan_import(faulty, host, {archive("Viper Liveries.tar.gz"), {}, {}, {}});
        host.calls.clear();
        const ImportOutcome out = run_import(faulty, host, p);
        const std::string where = "op " + std::to_string(static_cast<int>(c.op)) + " #" + std::to_string(c.nth);
        EXPECT_EQ(out.status, Status::failed) << where;
        EXPECT_EQ(out.failures, 1) << where;
        EXPECT_EQ(sources(), (Tree{"root/", "sg/"})) << where;
        // Every failure is reported once, on the third log line, naming the container.
        EXPECT_EQ(host.log_lines().at(2).rfind("error: Fehler bei Viper Liveries: ", 0), 0U) << where << host.log_lines().at(2);
    }
}

TEST_F(ImportTest, NeverOverwritesAContainerNotEvenOneMadeWhileItRuns) {
    // A folder of the name the archive would give its container.
    memory.create_dirs(sg_source + "\\SRS Hooks");
    const ImportPlan taken = plan("SRS Hooks.zip");
    ASSERT_EQ(taken.refusals.size(), 1U);
    EXPECT_EQ(refusal_line(taken.refusals[0]).text,
              "SavedGames/SRS Hooks gibt es schon; ein Container wird nie überschrieben (einen anderen Namen wählt "
              "varnholt-cli import --name NAME)");

    const ImportPlan p = plan("A-4E-C.zip");
    // Just before the final rename a file appears at the container's path; the rename must not
    // replace it, so the import is refused.
    fs.before(test::FaultyFileSystem::Op::rename_no_replace,
              [this](const std::string&) { memory.write_file(sg_source + "\\A-4E-C", "someone else's"); });
    const ImportOutcome out = run_import(fs, host, p);
    EXPECT_EQ(out.status, Status::refused);
    // The other file stays, and the folder made above is still there.
    EXPECT_EQ(sources(), (Tree{"root/", "sg/", "sg/A-4E-C=someone else's", "sg/SRS Hooks/"}));
}

TEST_F(ImportTest, TheFilesAreOnTheDiskBeforeTheContainerIsThere) {
    using Op = test::FaultyFileSystem::Op;
    std::vector<std::string> order;
    fs.before(Op::flush_tree, [&](const std::string& path) {
        // Counts the entries of the tree being flushed at that moment, before the rename.
        order.push_back("flush " + std::to_string(read_tree(memory, path).size()) + " entries");
    });
    fs.before(Op::rename_no_replace, [&](const std::string&) { order.push_back("rename"); });
    run_import(fs, host, plan("Flat Tech.zip"));
    // One flush of the finished tree, then the rename; the container only gets its name once its
    // files are flushed.
    EXPECT_EQ(order, (std::vector<std::string>{"flush 6 entries", "rename"}));
}

TEST_F(ImportTest, AStopLeavesNothing) {
    host.stop_after = 1;  // the second file
    const ImportOutcome out = run_import(fs, host, plan("Viper Liveries.tar.gz"));
    EXPECT_EQ(out.status, Status::stopped);
    // One file was written before the stop, yet the sources are unchanged.
    EXPECT_EQ(out.files_written, 1);
    EXPECT_EQ(host.log_lines().at(2), "warn: Import abgebrochen nach 1 von 3 Dateien; es wurde nichts angelegt.");
    EXPECT_EQ(sources(), (Tree{"root/", "sg/"}));
}

TEST_F(ImportTest, RemovesWhatKilledImportsLeftAndLeavesThoseStillRunning) {
    const std::string dead = ".varnholt-import-99999999-1";
    const std::string running = std::string(import_folder_prefix) + std::to_string(current_process_id()) + "-999";
    // The folder named dead also holds a link pointing outside it.
    test::write_tree(memory, sg_source, {dead + "/Mods/half.lua=half", dead + "/to->elsewhere", running + "/x=y"});
    // scan_source lists no rows for import folders, dead or running.
    EXPECT_EQ(scan_source(memory, PairId::saved_games, sg_source, "C:\\game\\sg"), std::vector<ModRow>{});

    run_import(fs, host, plan("Flat Tech.zip"));
    // The leftovers are reported on the third log line.
    EXPECT_EQ(host.log_lines().at(2), "info: Reste eines abgebrochenen Imports entfernt: " + dead);
    EXPECT_FALSE(memory.present(sg_source + "\\" + dead));
    // The folder named with this process's id is kept.
    EXPECT_TRUE(memory.present(sg_source + "\\" + running + "\\x"));
    // Only the container just imported is listed.
    ASSERT_EQ(scan_source(memory, PairId::saved_games, sg_source, "C:\\game\\sg").size(), 1U);
}

TEST_F(ImportTest, RefusesNamesAndSourceFoldersItCannotUse) {
    struct Case {
        std::string name;
        std::string refusal;
    };
    const std::string other = "; einen anderen wählt varnholt-cli import --name NAME";
    // Each bad name gets its own reason and the hint to choose another name.
    const Case cases[] = {
        {"CON", "„CON“ taugt nicht als Containername: „CON“ ist unter Windows ein reservierter Gerätename" + other},
        {"a/b", "„a/b“ taugt nicht als Containername: „a/b“ enthält ein Zeichen, das Windows in Namen nicht erlaubt (\\ / "
                "< > : \" | ? * oder ein Steuerzeichen)" + other},
        {"a|b", "„a|b“ taugt nicht als Containername: „a|b“ enthält ein Zeichen, das Windows in Namen nicht erlaubt (\\ / "
                "< > : \" | ? * oder ein Steuerzeichen)" + other},
        {"..", "„..“ taugt nicht als Containername: der Name führt mit \"..\" aus dem Zielordner hinaus" + other},
        {"", "„“ taugt nicht als Containername: der Name ist leer" + other},
        {".varnholt-import-1-1", "„.varnholt-import-1-1“ taugt nicht als Containername: so beginnen die Namen der "
                                 "temporären Ordner eines Imports (.varnholt-import-)" + other},
    };
    for (const Case& c : cases) {
        // The archive field is filled in by plan; the second field is the name asked for.
        const ImportPlan p = plan("Flat Tech.zip", {{}, c.name, {}, {}});
        ASSERT_EQ(p.refusals.size(), 1U) << c.name;
        EXPECT_EQ(refusal_line(p.refusals[0]).text, c.refusal) << c.name;
    }
    // An acceptable name gives the container's path in the pair's source folder.
    EXPECT_EQ(plan("Flat Tech.zip", {{}, "My Tech", {}, {}}).container, sg_source + "\\My Tech");

    // An empty source and one that does not exist are refused with different texts.
    host.pairs["SavedGames"].source = "";
    EXPECT_EQ(refusal_line(plan("Flat Tech.zip").refusals.at(0)).text, "Für SavedGames ist kein Quellordner gesetzt");
    host.pairs["SavedGames"].source = "C:\\nowhere";
    EXPECT_EQ(refusal_line(plan("Flat Tech.zip").refusals.at(0)).text, "Den Quellordner C:\\nowhere gibt es nicht");
}

// Extensions are dropped regardless of case, tar ones with both parts; a name that is only an
// extension is kept whole.
TEST(ImportNames, TheContainerIsNamedAfterTheArchiveWithoutItsExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"A-4E-C_v2.1.zip", "A-4E-C_v2.1"}, {"Terrain.7z", "Terrain"},   {"Pack.RAR", "Pack"},
        {"Liveries.tar.gz", "Liveries"},    {"Old.TGZ", "Old"},         {"x.tar.xz", "x"},
        {"y.tar", "y"},                     {"No Extension", "No Extension"}, {".zip", ".zip"},
    };
    for (const auto& [file, name] : cases) EXPECT_EQ(default_container_name(file), name) << file;
}

// At most three names are shown; five give three names and the count of the other two.
TEST(ImportWords, TheLogNamesTheFirstEntriesLeftOutsideTheRoot) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"README.txt"}, "Außerhalb der Wurzel, nicht importiert: README.txt"},
        {{"a", "b", "c"}, "Außerhalb der Wurzel, nicht importiert: a, b, c"},
        {{"a", "b", "c", "d", "e"}, "Außerhalb der Wurzel, nicht importiert: a, b, c und 2 weitere"},
    };
    for (const auto& [left, words] : cases) {
        ImportPlan plan;
        plan.left_out = left;
        EXPECT_EQ(left_out_words(plan), words);
    }
}

// Each faulty name reports the kind of fault and, where one is to blame, the component; "." and
// empty components and backslashes alone are not faults, and neither are COM10 or CONSOLE.
TEST(EntryNames, EachNameWindowsCannotHoldOrThatClimbsOutIsTold) {
    struct Case {
        const char* name;
        std::optional<NameFault> fault;
        const char* component;
    };
    const Case cases[] = {
        {"Mods/tech/x.lua", {}, ""},
        {"./Mods//x.lua", {}, ""},
        {"Mods\\tech\\x.lua", {}, ""},
        {"con.lua.bak", NameFault::reserved, "con.lua.bak"},
        {"Mods/COM1", NameFault::reserved, "COM1"},
        {"Mods/lpt9.txt", NameFault::reserved, "lpt9.txt"},
        {"Mods/COM\xC2\xB9.txt", NameFault::reserved, "COM\xC2\xB9.txt"},
        {"Mods/NUL .txt", NameFault::reserved, "NUL .txt"},
        {"Mods/COM10", {}, ""},
        {"Mods/CONSOLE.lua", {}, ""},
        {"a/../b", NameFault::climbs_out, ".."},
        {"a\\..\\..\\b", NameFault::climbs_out, ".."},
        {"a/b/..", NameFault::climbs_out, ".."},
        {"/x", NameFault::absolute, ""},
        {"\\x", NameFault::absolute, ""},
        {"\\\\server\\share\\x", NameFault::network_root, ""},
        {"d:x", NameFault::drive, "d:x"},
        {"x/tab\there", NameFault::bad_character, "tab\there"},
        {"x/star*", NameFault::bad_character, "star*"},
        {"x/pipe|", NameFault::bad_character, "pipe|"},
        {"x/quote\"", NameFault::bad_character, "quote\""},
        {"x/ends.", NameFault::trailing_dot_or_blank, "ends."},
        {"x/ends /y", NameFault::trailing_dot_or_blank, "ends "},
    };
    for (const Case& c : cases) {
        const std::optional<NameProblem> p = entry_name_problem(c.name);
        ASSERT_EQ(p.has_value(), c.fault.has_value()) << c.name;
        if (!p) continue;
        EXPECT_EQ(p->fault, *c.fault) << c.name;
        EXPECT_EQ(p->component, c.component) << c.name;
    }
    // An entry whose name could not be read is reported as unreadable.
    EXPECT_EQ(entry_name_problem("x", false)->fault, NameFault::unreadable);
    // case_key folds case for letters beyond ASCII too, so these two strings collide as names.
    EXPECT_EQ(case_key("Grüße ÿ ı Ž Σ ς я ё"), case_key("GRÜßE Ÿ I ž σ Σ Я Ё"));
    EXPECT_NE(case_key("a"), case_key("b"));
}

// The root's rules on trees of names alone, with game folders that have what `top` says.
TEST(ArchiveRoot, TheShallowestFolderThatFitsIsTheRootAndItsFitTellsThePair) {
    struct Case {
        std::vector<std::string> files;
        std::string readings;  // "root pair; ..." or "none"
        // Folders the saved-games folder has at its top; empty unless a case needs them.
        std::vector<std::string> sg_top = {};
        // Files the installation has, by path relative to it.
        std::vector<std::string> root_files = {};
    };
    const Case cases[] = {
        // The module's own Liveries, Sounds and Input one level down do not make it the root.
        {{"Mods/aircraft/X/Liveries/a.lua", "Mods/aircraft/X/Sounds/b", "Mods/aircraft/X/Input/c"}, ". SavedGames"},
        {{"Wrap/Mods/aircraft/X/entry.lua", "Wrap/readme.txt", "Docs/manual.pdf"}, "Wrap SavedGames"},
        {{"Mods/tech/X/a", "Bin/x.dll"}, ". DCS Root"},          // more folders fit the installation
        {{"Mods/x/a", "Liveries/y/b"}, ". SavedGames"},          // Liveries is the per-user folder's alone
        {{"Mods/terrains/C/a"}, ". DCS Root"},                   // terrains load from the installation only
        {{"Mods/services/S/a"}, ". SavedGames"},
        {{"Config/x.lua"}, ". SavedGames; . DCS Root"},
        {{"Config/x.lua"}, ". DCS Root", {}, {"Config/x.lua"}},  // the installation has that file
        {{"Logs/x.log"}, "none"},
        {{"Logs/x.log"}, ". SavedGames", {"Logs"}},              // the game folder itself has Logs
        {{"a/Mods/x", "b/Scripts/y"}, "a SavedGames; a DCS Root; b SavedGames; b DCS Root"},
        {{"x.lua"}, "none"},
    };
    for (const Case& c : cases) {
        ArchiveTree tree;
        for (const std::string& f : c.files) tree.add(name_components(f), false);
        std::array<GameFolderView, 2> game;
        // game[0] is the saved-games folder, game[1] the installation, matching the pair names in
        // readings.
        game[0].top_folders = c.sg_top;
        const std::vector<std::string> root_files = c.root_files;
        game[1].has_file = [root_files](const std::string& rel) {
            return std::find(root_files.begin(), root_files.end(), rel) != root_files.end();
        };
        // No root or pair hint is given, so only the tree and the game folders decide.
        const RootSearch found = find_root(tree, game, std::nullopt, std::nullopt);
        std::string shown;
        for (const Reading& r : found.readings) {
            if (!shown.empty()) shown += "; ";
            shown += joined(r.root) + " " + std::string(path_pair(r.pair).category);
        }
        EXPECT_EQ(found.readings.empty() ? "none" : shown, c.readings) << c.files.front();
        // The outcome follows the count of readings: none for zero, found for one, ambiguous for
        // more.
        EXPECT_EQ(found.outcome, found.readings.empty()   ? RootSearch::Outcome::none
                                 : found.readings.size() == 1 ? RootSearch::Outcome::found
                                                              : RootSearch::Outcome::ambiguous);
    }
}

}  // namespace
}  // namespace varnholt
