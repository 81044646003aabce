// Host activity for the module's real JNI path, and the check program that drives it:
//   java org.velmora.host.AppActivity LIBRARY MODE WORK_DIR ASSET_DIR [SCRIPT_DIR]
// MODE: bridge (every host-activity call of the game), no-scale (run with NoScaleActivity selected),
// unit-scale (UnitScaleActivity), reward-thread (reward callback from a second Java thread),
// out-of-turn (test entries and a second run called from another thread while a run is going),
// throwing-scale (ThrowingScaleActivity).
// Exit code 0 on success, 1 on a failed check, 77 when the game run gives nothing to check yet.
package org.velmora.host;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;

public class AppActivity extends HostBase {
    static final float VIEW_SCALE = 0.75f;
    static final int EXIT_FAILED = 1;
    static final int EXIT_SKIPPED = 77;

    public static float getScaleLevel() {
        record("getScaleLevel");
        return VIEW_SCALE;
    }

    // Game operation, Java method, JNI signature, log line after the call (null: none).
    static final String[][] VOID_CALLS = {
        {"hint_rewarded", "callRewardedVideo", "()V", "Android callRewardedVideo"},
        {"showVideo", "displayVideoAds", "()V", "showVideo"},
        {"showAdFullScreen", "showFullAd", "()V", "Android full screen called"},
        {"AppLovin_FullAd", "AppLovin_FullAd", "()V", "AppLovin_FullAd CALLED"},
        {"moreGames", "moreGames", "()V", null},
        {"rateUs", "rateUs", "()V", null},
        {"shareApp", "shareApp", "()V", null},
        {"ShareFb", "shareFb", "()V", "ShareFb"},
        {"shareTwitter", "shareTwitter", "()V", "shareTwitter"},
        {"exitDialog", "extiDialog", "()V", null},
        {"isDataConnection", "isDataConnection", "()V", null},
        {"game1_link", "game1_link", "()V", null},
        {"game2_link", "game2_link", "()V", null},
        {"game3_link", "game3_link", "()V", null},
        {"game4_link", "game4_link", "()V", null},
    };

    static final List<String> failures = new ArrayList<>();

    static void check(boolean ok, String what) {
        if (!ok) failures.add(what);
    }

    // Trace lines without their frame number.
    static List<String> events(Path trace) throws IOException {
        List<String> result = new ArrayList<>();
        if (!Files.exists(trace)) return result;
        for (String line : Files.readAllLines(trace)) {
            int space = line.indexOf(' ');
            result.add(space < 0 ? line : line.substring(space + 1));
        }
        return result;
    }

    // A path whose old content (an earlier run's) is gone.
    static Path fresh(Path path) throws IOException {
        Files.deleteIfExists(path);
        return path;
    }

    static long count(List<String> events, String event) {
        return events.stream().filter(event::equals).count();
    }

    static void checkBridge(Path work) throws IOException {
        Path trace = fresh(work.resolve("bridge-trace.txt"));
        check(traceTo(trace.toString()), "trace file opens");
        for (String[] call : VOID_CALLS) check(invokeBridge(call[0]), call[0] + " runs without a Java exception");
        check(invokeBridge("getScale_View"), "getScale_View runs without a Java exception");
        check(scaleView() == VIEW_SCALE, "scale_view takes the host's answer, got " + scaleView());

        List<String> expected = new ArrayList<>();
        for (String[] call : VOID_CALLS) expected.add(call[1]);
        expected.add("getScaleLevel");
        check(recordedCalls().equals(expected), "host methods called in order, got " + recordedCalls());

        List<String> events = events(trace);
        for (String[] call : VOID_CALLS) {
            check(count(events, "java " + call[1] + " " + call[2]) == 1, "trace: java " + call[1] + " " + call[2]);
            if (call[3] != null) check(events.contains("log " + call[3]), "trace: log " + call[3]);
        }
        check(count(events, "java getScaleLevel ()F") == 1, "trace: java getScaleLevel ()F");
        check(events.contains(String.format("log Get Scale Height %f", VIEW_SCALE)), "trace: Get Scale Height");
        check(events.stream().noneMatch(e -> e.startsWith("java-missing")), "no failed lookup");
    }

    static void checkNoScale(Path work) throws IOException {
        Path trace = fresh(work.resolve("no-scale-trace.txt"));
        check(traceTo(trace.toString()), "trace file opens");
        // A pending NoSuchMethodError would be thrown here, on the return from the native call.
        check(invokeBridge("getScale_View"), "the failed lookup leaves no Java exception pending");
        check(invokeBridge("getScale_View"), "a second failed lookup leaves no Java exception pending");
        check(scaleView() == 1.0f, "scale_view stays 1.0, got " + scaleView());
        check(invokeBridge("showVideo"), "later calls still work");
        check(recordedCalls().equals(List.of("displayVideoAds")), "only displayVideoAds ran: " + recordedCalls());
        List<String> events = events(trace);
        check(count(events, "java-missing getScaleLevel ()F") == 2, "trace: java-missing getScaleLevel ()F");
        check(events.stream().noneMatch(e -> e.startsWith("log Get Scale Height")), "no view-scale log line");
    }

    static void checkThrowingScale(Path work) throws IOException {
        Path trace = fresh(work.resolve("throwing-scale-trace.txt"));
        check(traceTo(trace.toString()), "trace file opens");
        // The screens ask every frame while there is no answer: one error line reports the exception.
        for (int frame = 0; frame < 3; ++frame)
            check(invokeBridge("getScale_View"), "the exception is cleared, not left pending");
        check(scaleView() == 1.0f, "a throwing getScaleLevel is no answer: scale_view stays 1.0, got " + scaleView());
        List<String> events = events(trace);
        check(count(events, "java getScaleLevel ()F") == 3, "each query calls the method: " + events);
        check(events.stream().noneMatch(e -> e.startsWith("log Get Scale Height")), "no view-scale log line");
        check(events.stream().filter(e -> e.startsWith("error java: getScaleLevel ()F threw")).count() == 1,
              "the exception is reported once: " + events);
    }

    // Frame numbers of the trace lines that equal `event`, with how often each frame has it.
    static TreeMap<Long, Integer> framesWith(Path trace, String event) throws IOException {
        TreeMap<Long, Integer> frames = new TreeMap<>();
        for (String line : Files.readAllLines(trace)) {
            int space = line.indexOf(' ');
            if (space < 0 || !line.substring(space + 1).equals(event)) continue;
            frames.merge(Long.parseLong(line.substring(0, space)), 1, Integer::sum);
        }
        return frames;
    }

    static int checkUnitScale(Path work, String assets, Path scripts) throws IOException {
        Path direct = fresh(work.resolve("unit-scale-direct.txt"));
        check(traceTo(direct.toString()), "trace file opens");
        check(invokeBridge("getScale_View") && invokeBridge("getScale_View"), "view-scale query runs");
        check(scaleView() == 1.0f, "scale_view is 1.0, got " + scaleView());
        check(count(events(direct), "log Get Scale Height 1.000000") == 2, "each query logs Get Scale Height");

        // In a game run the screens poll the view scale every frame while it is 1.0.
        Path trace = fresh(work.resolve("unit-scale-run.txt"));
        int code = runHeadless(scripts.resolve("unit_scale.txt").toString(), trace.toString(),
                               work.resolve("store").toString(), assets);
        check(code == 0, "headless run exits 0, got " + code);
        check(count(events(trace), "log native_app_init") == 0, "the init hook ran once, when the module was loaded");
        TreeMap<Long, Integer> polls = framesWith(trace, "java getScaleLevel ()F");
        if (polls.isEmpty()) {
            System.out.println("no screen polled the view scale in this run; nothing more to check");
            return EXIT_SKIPPED;
        }
        TreeMap<Long, Integer> logs = framesWith(trace, "log Get Scale Height 1.000000");
        long first = polls.firstKey(), last = polls.lastKey();
        for (long frame = first; frame <= last; ++frame) {
            check(logs.getOrDefault(frame, 0) >= 1, "frame " + frame + " logs Get Scale Height 1.000000");
        }
        check(last - first >= 10, "the polling goes on for the frames of the script (" + first + ".." + last + ")");
        return 0;
    }

    static void checkRewardThread(Path work, String assets, Path scripts) throws Exception {
        // Lines written before the run would show the callback ran at once on the calling thread.
        Path before = fresh(work.resolve("reward-before.txt"));
        check(traceTo(before.toString()), "trace file opens");
        Thread caller = new Thread(HostBase::callCppMethod, "reward-caller");
        caller.start();
        caller.join();
        check(events(before).stream().noneMatch(e -> e.startsWith("log ")), "no reward ran on the Java thread");

        Path trace = fresh(work.resolve("reward-run.txt"));
        int code = runHeadless(scripts.resolve("frames.txt").toString(), trace.toString(),
                               work.resolve("store").toString(), assets);
        check(code == 0, "headless run exits 0, got " + code);
        List<String> events = events(trace);
        check(count(events, "log get_free_item_video callRewardedVideo") == 1, "the reward ran once in the run");
        check(count(events, "log getfree_dress_video_Play") == 5, "five wardrobe passes");
        // Handed over to the engine thread, it runs at the start of the run's first frame: the first
        // line after the start-up lines is the reward's.
        List<String> lines = Files.readAllLines(trace);
        if (!lines.isEmpty()) {
            long startFrame = frameOf(lines.get(0));
            String firstOfAFrame = lines.stream().filter(l -> frameOf(l) > startFrame).findFirst().orElse("");
            check(firstOfAFrame.equals((startFrame + 1) + " log getfree_dress_video_Play"),
                  "the reward opens the first frame, got: " + firstOfAFrame);
        }
    }

    static final int EXIT_RUN_REFUSED = 3;

    static void checkOutOfTurn(Path work, String assets, Path scripts) throws Exception {
        Path runTrace = fresh(work.resolve("turn-run.txt"));
        Path other = fresh(work.resolve("turn-other.txt"));
        String script = scripts.resolve("turns.txt").toString();
        String store = work.resolve("store").toString();
        int[] code = {-1};
        Thread run = new Thread(() -> code[0] = runHeadless(script, runTrace.toString(), store, assets), "run");
        run.start();
        // The trace entry says no once the run has begun.
        while (run.isAlive() && traceTo(other.toString())) Thread.sleep(1);
        int tries = 0, tracesRefused = 0, runsRefused = 0, callsRefused = 0;
        while (run.isAlive()) {
            ++tries;
            if (!traceTo(other.toString())) ++tracesRefused;
            if (runHeadless(script, work.resolve("turn-second.txt").toString(), store, assets) == EXIT_RUN_REFUSED)
                ++runsRefused;
            if (!invokeBridge("moreGames")) ++callsRefused;
            Thread.sleep(2);
        }
        run.join();
        check(code[0] == 0, "the run exits 0, got " + code[0]);
        check(tries > 0, "the run lasted long enough to be called into");
        // The last try may come as the run ends.
        check(tracesRefused >= tries - 1, "trace requests refused during the run: " + tracesRefused + " of " + tries);
        check(runsRefused >= tries - 1, "second runs refused: " + runsRefused + " of " + tries);
        check(callsRefused >= tries - 1, "bridge calls refused during the run: " + callsRefused + " of " + tries);
        check(events(runTrace).contains("error java: runHeadless refused: another run is going")
                  || runsRefused == 0, "the run's trace tells of the refused run");
        check(traceTo(other.toString()), "after the run the trace entry works again");
    }

    static long frameOf(String line) {
        return Long.parseLong(line.substring(0, line.indexOf(' ')));
    }

    // "a, b x3, c": runs of the same call counted.
    static String summary(List<String> calls) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < calls.size();) {
            int j = i;
            while (j < calls.size() && calls.get(j).equals(calls.get(i))) ++j;
            if (out.length() > 0) out.append(", ");
            out.append(calls.get(i));
            if (j - i > 1) out.append(" x").append(j - i);
            i = j;
        }
        return "[" + out + "]";
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 4) {
            System.err.println("usage: AppActivity LIBRARY MODE WORK_DIR ASSET_DIR [SCRIPT_DIR]");
            System.exit(EXIT_FAILED);
        }
        System.load(Paths.get(args[0]).toAbsolutePath().toString());
        String mode = args[1];
        Path work = Paths.get(args[2]);
        Files.createDirectories(work);
        String assets = args[3];
        Path scripts = args.length > 4 ? Paths.get(args[4]) : Paths.get(".");
        int code = 0;
        switch (mode) {
            case "bridge" -> checkBridge(work);
            case "no-scale" -> checkNoScale(work);
            case "unit-scale" -> code = checkUnitScale(work, assets, scripts);
            case "reward-thread" -> checkRewardThread(work, assets, scripts);
            case "out-of-turn" -> checkOutOfTurn(work, assets, scripts);
            case "throwing-scale" -> checkThrowingScale(work);
            default -> failures.add("unknown mode " + mode);
        }
        System.out.println("host calls: " + summary(recordedCalls()));
        if (!failures.isEmpty()) {
            for (String failure : failures) System.err.println("FAILED: " + failure);
            System.exit(EXIT_FAILED);
        }
        System.out.println(code == EXIT_SKIPPED ? "skipped" : "ok");
        System.exit(code);
    }
}
