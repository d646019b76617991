// Writes the data-stream reference vectors the runtime tests compare against.
// Run once with a JDK and commit the output (CI needs no JDK):
//   java tools/StreamVectors.java tests/data/streams
//
// data_input.txt, one case per line:
//   <reader> <input bytes in hex, "-" when empty> <result> <result> ...
// The reader runs again and again over one stream until it raises
// EOFException; a UTFDataFormatException is recorded and reading goes on, since
// readUTF has consumed the whole encoded body by then. Results: a decimal for
// the integer readers, true/false, s:<UTF-16 units in hex joined by '.'> for
// readUTF, !<exception class> for an exception.
//
// data_output.txt, one case per line: writeInt <decimal> <bytes in hex>
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.PrintWriter;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;

public class StreamVectors {
    static final int MAX_RESULTS = 24;

    interface Reader {
        String read(DataInputStream in) throws IOException;
    }

    static final String[] NAMES = {
        "readInt", "readShort", "readUnsignedShort", "readByte", "readBoolean", "readUTF"};
    static final Reader[] READERS = {
        in -> Integer.toString(in.readInt()),
        in -> Integer.toString(in.readShort()),
        in -> Integer.toString(in.readUnsignedShort()),
        in -> Integer.toString(in.readByte()),
        in -> Boolean.toString(in.readBoolean()),
        in -> {
            String s = in.readUTF();
            StringBuilder b = new StringBuilder("s:");
            for (int i = 0; i < s.length(); ++i) {
                if (i > 0) b.append('.');
                b.append(String.format("%04x", (int) s.charAt(i)));
            }
            return b.toString();
        },
    };

    static String hex(byte[] bytes) {
        if (bytes.length == 0) return "-";
        StringBuilder b = new StringBuilder();
        for (byte x : bytes) b.append(String.format("%02x", x & 0xFF));
        return b.toString();
    }

    static String runCase(int reader, byte[] bytes) {
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
        StringBuilder line = new StringBuilder(NAMES[reader]).append(' ').append(hex(bytes));
        for (int i = 0; i < MAX_RESULTS; ++i) {
            try {
                String value = READERS[reader].read(in);
                line.append(' ').append(value);
            } catch (IOException e) {
                line.append(" !").append(e.getClass().getSimpleName());
                if (!(e instanceof java.io.UTFDataFormatException)) break;
            }
        }
        return line.toString();
    }

    // Pieces of modified UTF-8, well-formed and not, from which readUTF bodies
    // are built.
    static final int[][] UTF_PIECES = {
        {0x41}, {0x7f}, {0x00}, {0xc0, 0x80}, {0xc3, 0xa9}, {0xdf, 0xbf}, {0xe2, 0x82, 0xac},
        {0xef, 0xbf, 0xbf}, {0xe0, 0x80, 0x80}, {0xed, 0xa0, 0x80}, {0x80}, {0xbf}, {0xf0},
        {0xff}, {0xc3}, {0xc3, 0x41}, {0xe2, 0x82}, {0xe2, 0x41, 0x82}, {0xe2, 0x82, 0x41},
        {0xc0, 0xc0},
    };

    static byte[] utfCase(Random random) {
        ByteArrayOutputStream body = new ByteArrayOutputStream();
        int pieces = random.nextInt(6);
        for (int i = 0; i < pieces; ++i) {
            // Mostly well-formed pieces so that some strings decode whole.
            int[] piece = UTF_PIECES[random.nextInt(3) == 0 ? random.nextInt(UTF_PIECES.length)
                                                             : random.nextInt(10)];
            for (int b : piece) body.write(b);
        }
        byte[] payload = body.toByteArray();
        int declared = payload.length;
        switch (random.nextInt(5)) {
            case 0: declared = Math.max(0, declared - 1 - random.nextInt(2)); break;
            case 1: declared = declared + 1 + random.nextInt(3); break;
            default: break;
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.write(declared >> 8);
        out.write(declared & 0xFF);
        out.write(payload, 0, payload.length);
        if (random.nextBoolean()) {
            // A second string behind the first, or a cut-off length prefix.
            int tail = random.nextInt(3);
            if (tail == 0) out.write(0);
            if (tail == 1) { out.write(0); out.write(1); out.write(0x42); }
            if (tail == 2) { out.write(0); out.write(2); out.write(0xc0); out.write(0x80); }
        }
        return out.toByteArray();
    }

    static byte[] randomBytes(Random random) {
        byte[] bytes = new byte[random.nextInt(11)];
        for (int i = 0; i < bytes.length; ++i) {
            // Favour the edges of the value ranges.
            switch (random.nextInt(4)) {
                case 0: bytes[i] = 0; break;
                case 1: bytes[i] = (byte) (random.nextBoolean() ? 0x80 : 0xff); break;
                case 2: bytes[i] = (byte) (random.nextBoolean() ? 0x7f : 0x01); break;
                default: bytes[i] = (byte) random.nextInt(256); break;
            }
        }
        return bytes;
    }

    static byte[] bytes(int... values) {
        byte[] b = new byte[values.length];
        for (int i = 0; i < values.length; ++i) b[i] = (byte) values[i];
        return b;
    }

    public static void main(String[] args) throws IOException {
        Path dir = Path.of(args.length > 0 ? args[0] : "tests/data/streams");
        Files.createDirectories(dir);
        Random random = new Random(20240611L);

        List<String> input = new ArrayList<>();
        byte[][] fixed = {
            bytes(), bytes(0x80, 0x00, 0x00, 0x01), bytes(0x7f, 0xff, 0xff), bytes(0x00, 0x03, 0x41, 0xc3, 0xa9),
            bytes(0x00, 0x02, 0xc3, 0x41), bytes(0x00, 0x02, 0xc0, 0x80), bytes(0x00, 0x00),
            bytes(0x00), bytes(0xff, 0xff, 0xff, 0xff, 0x80, 0x00),
        };
        for (byte[] b : fixed)
            for (int r = 0; r < NAMES.length; ++r) input.add(runCase(r, b));
        for (int i = 0; i < 60; ++i) {
            byte[] b = randomBytes(random);
            for (int r = 0; r < NAMES.length - 1; ++r) input.add(runCase(r, b));
        }
        for (int i = 0; i < 200; ++i) input.add(runCase(NAMES.length - 1, utfCase(random)));
        Files.write(dir.resolve("data_input.txt"), input);

        List<String> output = new ArrayList<>();
        int[] values = {0, 1, -1, 0x7fffffff, 0x80000000, 0x80000001, 0x12345678, 0xff, 0x100,
            -256, 0x00ff00ff, 0xff00ff00};
        List<Integer> all = new ArrayList<>();
        for (int v : values) all.add(v);
        for (int i = 0; i < 40; ++i) all.add(random.nextInt());
        for (int v : all) {
            ByteArrayOutputStream sink = new ByteArrayOutputStream();
            new DataOutputStream(sink).writeInt(v);
            output.add("writeInt " + v + " " + hex(sink.toByteArray()));
        }
        Files.write(dir.resolve("data_output.txt"), output);
    }
}
