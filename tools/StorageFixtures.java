// Writes the reference inputs that the data builders are checked against,
// with java.io.DataOutputStream as the independent writer. Run once with a
// JDK (11 or later) from the repository root; the output is committed:
//   java tools/StorageFixtures.java tests/data
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

public class StorageFixtures {
    // Keep in step with tests/platform/storage/Builders_test.cpp.
    static final String[] POOL = {
        "", "\u0000", "\u00e9", "\u20ac", "A", "mixed \u00e9\u20ac\u0000 end", "\ud83d\ude00",
        "x".repeat(300),
    };
    static final String[] NAMES = {"constants.bin", "app.jad", "Menu.png", "\u00e9\u20ac\u0000.txt", ""};

    static byte[] pool() throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        out.writeInt(POOL.length);
        for (String s : POOL) out.writeUTF(s);
        return bytes.toByteArray();
    }

    static byte[][] entries() throws IOException {
        byte[] tenBytes = new byte[10];
        for (int i = 0; i < 10; ++i) tenBytes[i] = (byte) i;
        return new byte[][] {
            pool(),
            "MIDlet-Name: Ironfall\r\nMIDlet-Vendor: Pebblark\n".getBytes(StandardCharsets.ISO_8859_1),
            tenBytes,
            "x".getBytes(StandardCharsets.ISO_8859_1),
            new byte[0],
        };
    }

    static byte[] archive() throws IOException {
        byte[][] data = entries();
        ByteArrayOutputStream index = new ByteArrayOutputStream();
        DataOutputStream names = new DataOutputStream(index);
        for (String name : NAMES) names.writeUTF(name);
        int offset = 2 + index.size() + 8 * NAMES.length;

        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        out.writeShort(NAMES.length);
        for (int i = 0; i < NAMES.length; ++i) {
            out.writeUTF(NAMES[i]);
            out.writeInt(offset);
            out.writeInt(data[i].length);
            offset += data[i].length;
        }
        for (byte[] d : data) out.write(d);
        return bytes.toByteArray();
    }

    public static void main(String[] args) throws IOException {
        Path dir = Paths.get(args.length > 0 ? args[0] : "tests/data");
        Files.write(dir.resolve("storage_pool.bin"), pool());
        Files.write(dir.resolve("storage_archive.bin"), archive());
    }
}
