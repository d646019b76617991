// Writes the reference vectors of the game's random draws: for each seed the
// low byte of the first nextInt() draws of java.util.Random(seed), and for
// the path search's seeds the first nextInt() draws whole (a draw's bits
// 16-47 of the new seed). Run once, commit the output:
//   java tools/GameRandomVectors.java tests/data/game
import java.io.FileWriter;
import java.io.IOException;
import java.io.PrintWriter;
import java.util.Random;

public class GameRandomVectors {
    public static void main(String[] args) throws IOException {
        String dir = args.length > 0 ? args[0] : ".";
        long[] seeds = {0L, 1L, 40L, 123456789L, 4294967295L, 86400000L, 0x5DEECE66DL,
                        281474976710655L, -1L, 1234567890123L, 987654321L, 1000L};
        try (PrintWriter out = new PrintWriter(new FileWriter(dir + "/random_bytes.txt"))) {
            out.println("# Written by tools/GameRandomVectors.java with OpenJDK "
                    + System.getProperty("java.version") + "; do not edit.");
            out.println("# seed, then new Random(seed).nextInt() & 0xFF for 16 draws");
            for (long seed : seeds) {
                Random r = new Random(seed);
                StringBuilder line = new StringBuilder(Long.toString(seed));
                for (int i = 0; i < 16; i++) line.append(' ').append(r.nextInt() & 0xFF);
                out.println(line);
            }
        }
        try (PrintWriter out = new PrintWriter(new FileWriter(dir + "/random_draws.txt"))) {
            out.println("# Written by tools/GameRandomVectors.java with OpenJDK "
                    + System.getProperty("java.version") + "; do not edit.");
            out.println("# seed, then new Random(seed).nextInt() for 160 draws");
            for (long i = 0; i < 64; i++) {
                long seed = i * 2654435761L + 12345L;
                Random r = new Random(seed);
                StringBuilder line = new StringBuilder(Long.toString(seed));
                for (int k = 0; k < 160; k++) line.append(' ').append(r.nextInt());
                out.println(line);
            }
        }
    }
}
