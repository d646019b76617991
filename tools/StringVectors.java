// Writes the reference vectors for the runtime's String and StringBuffer,
// computed by the Java class library. Run once and commit the output; the
// tests read the file and need no JDK:
//
//   java tools/StringVectors.java > tests/data/strings/vectors.txt
//
// One case per line, tab-separated: the operation, its arguments, the result.
// Strings are written with printable ASCII as is, '\' as "\\" and every other
// UTF-16 unit as a backslash, "u" and four hex digits. Booleans are 0 or 1.
//
// Left out, because the runtime defines them differently from Java: case
// changes and ignore-case matching of non-ASCII characters (the runtime
// folds A-Z only), indexOf of an empty string past the end (the runtime
// gives -1), supplementary characters in indexOf(int), decoding of
// malformed UTF-8 and of SJIS (the runtime keeps raw two-byte codes), and
// StringBuffer capacities.

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Random;

public class StringVectors {
    private static final Random random = new Random(20240601L);
    private static final StringBuilder out = new StringBuilder();

    private static final String[] SAMPLES = {
        "", "a", "b", "ab", "ba", "abc", "abd", "ABC", "aBc", "Hello, World", "hello, world",
        "  padded  ", "\t\n x \r", "   ", " ", "x ", " x", "\u0000 \u001f", "aaaa", "abababab",
        "mississippi", "issi", "ss", "caf\u00e9", "CAF\u00c9", "\u00ff\u0100", "\u8000", "\u7fff",
        "\uffff", "\u20ac uro", "\ud800", "zero\u0000inside", "abcdefghijklmn", "abcdefghijklmno",
        "ABCDEFGHIJKLMNO", "the quick brown fox jumps over the lazy dog",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", "[brackets]{} @`~", "\\back\\slash",
        "0123456789", "-2147483648", "a\u0101a\u0101"
    };

    private static String escape(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (c == '\\') {
                b.append("\\\\");
            } else if (c >= 0x20 && c <= 0x7e) {
                b.append(c);
            } else {
                b.append(String.format("\\u%04x", (int) c));
            }
        }
        return b.toString();
    }

    private static void line(Object... fields) {
        for (int i = 0; i < fields.length; ++i) {
            if (i > 0) out.append('\t');
            Object f = fields[i];
            if (f instanceof String) {
                out.append(escape((String) f));
            } else if (f instanceof Boolean) {
                out.append((Boolean) f ? '1' : '0');
            } else {
                out.append(f);
            }
        }
        out.append('\n');
    }

    private static boolean isAscii(String s) {
        for (int i = 0; i < s.length(); ++i) {
            if (s.charAt(i) >= 0x80) return false;
        }
        return true;
    }

    // Short strings over a small alphabet, so that searches and comparisons
    // often find something.
    private static String randomString(String alphabet, int maxLength) {
        int n = random.nextInt(maxLength + 1);
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < n; ++i) b.append(alphabet.charAt(random.nextInt(alphabet.length())));
        return b.toString();
    }

    private static String randomBmpString(int maxLength) {
        int n = random.nextInt(maxLength + 1);
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < n; ++i) {
            int kind = random.nextInt(3);
            int c = kind == 0 ? 0x20 + random.nextInt(0x5f)
                    : kind == 1 ? 0x80 + random.nextInt(0x780) : 0x800 + random.nextInt(0xf800);
            if (c >= 0xd800 && c <= 0xdfff) c -= 0x1000;  // no surrogates
            b.append((char) c);
        }
        return b.toString();
    }

    private static List<String> pool() {
        List<String> strings = new ArrayList<>(List.of(SAMPLES));
        for (int i = 0; i < 40; ++i) strings.add(randomString("ab", 6));
        for (int i = 0; i < 20; ++i) strings.add(randomString("aAbB \t", 20));
        for (int i = 0; i < 10; ++i) strings.add(randomBmpString(20));
        return strings;
    }

    private static int randomOffset(int length) {
        return random.nextInt(length + 5) - 2;
    }

    public static void main(String[] args) {
        out.append("# String and StringBuffer vectors from tools/StringVectors.java, Java ")
                .append(System.getProperty("java.version")).append('\n');
        List<String> strings = pool();

        for (String s : strings) line("hashCode", s, s.hashCode());

        for (int i = 0; i < 300; ++i) {
            String a = strings.get(random.nextInt(strings.size()));
            String b = i % 3 == 0 ? a + randomString("ab", 2) : strings.get(random.nextInt(strings.size()));
            if (i % 2 == 0) {
                String t = a;
                a = b;
                b = t;
            }
            line("compareTo", a, b, a.compareTo(b));
            line("equals", a, b, a.equals(b));
        }
        for (String s : strings) line("equals", s, new String(s), true);

        for (String s : strings) {
            for (int k = 0; k < 4; ++k) {
                int ch = k == 0 && s.length() > 0 ? s.charAt(random.nextInt(s.length()))
                        : k == 1 ? -1 : "abx \u00e9\uffff".charAt(random.nextInt(6));
                int from = randomOffset(s.length());
                line("indexOfChar", s, ch, from, s.indexOf(ch, from));
            }
        }

        for (int i = 0; i < 400; ++i) {
            String s = strings.get(random.nextInt(strings.size()));
            String str;
            int pick = random.nextInt(4);
            if (pick == 0 && s.length() > 0) {
                int begin = random.nextInt(s.length());
                str = s.substring(begin, begin + random.nextInt(s.length() - begin + 1));
            } else if (pick == 1) {
                str = randomString("ab", 3);
            } else {
                str = strings.get(random.nextInt(strings.size()));
            }
            int from = randomOffset(s.length());
            if (!(str.isEmpty() && from > s.length())) line("indexOf", s, str, from, s.indexOf(str, from));
            line("indexOf1", s, str, s.indexOf(str));

            int toffset = randomOffset(s.length());
            line("startsWith", s, str, toffset, s.startsWith(str, toffset));
            line("startsWith1", s, str, s.startsWith(str));
            line("endsWith", s, str, s.endsWith(str));

            String other = random.nextBoolean() ? str : strings.get(random.nextInt(strings.size()));
            int ooffset = randomOffset(other.length());
            int n = random.nextInt(8) - 1;
            boolean ignoreCase = random.nextBoolean() && isAscii(s) && isAscii(other);
            line("regionMatches", ignoreCase, s, toffset, other, ooffset, n,
                    s.regionMatches(ignoreCase, toffset, other, ooffset, n));
        }

        for (String s : strings) {
            for (int k = 0; k < 3; ++k) {
                int begin = random.nextInt(s.length() + 1);
                int end = begin + random.nextInt(s.length() - begin + 1);
                line("substring", s, begin, end, s.substring(begin, end));
            }
            int begin = random.nextInt(s.length() + 1);
            line("substring1", s, begin, s.substring(begin));

            char oldChar = s.isEmpty() ? 'a' : s.charAt(random.nextInt(s.length()));
            char newChar = "xA\u0000\u00e9".charAt(random.nextInt(4));
            line("replace", s, (int) oldChar, (int) newChar, s.replace(oldChar, newChar));
            line("replace", s, (int) 'q', (int) 'z', s.replace('q', 'z'));
            line("trim", s, s.trim());
            if (isAscii(s)) {
                line("toLowerCase", s, s.toLowerCase(Locale.ROOT));
                line("toUpperCase", s, s.toUpperCase(Locale.ROOT));
            }
        }

        int[] numbers = {0, 1, -1, 7, 10, -10, 99, 100, 123456789, -987654321, Integer.MAX_VALUE,
                Integer.MIN_VALUE, Integer.MIN_VALUE + 1, 65536, -32768};
        for (int v : numbers) line("valueOf", v, String.valueOf(v));

        for (int i = 0; i < 40; ++i) {
            String s = randomBmpString(30);
            line("decode", "UTF-8", hex(s.getBytes(StandardCharsets.UTF_8)), s);
            byte[] latin = new byte[random.nextInt(20)];
            random.nextBytes(latin);
            line("decode", "ISO-8859-1", hex(latin), new String(latin, StandardCharsets.ISO_8859_1));
        }

        for (int v : numbers) {
            StringBuffer b = new StringBuffer(4);
            b.append("n=").append(v);
            line("buffer", 4, "Sn=", "I" + v, b.toString());
        }
        for (int i = 0; i < 150; ++i) buffer(strings);

        System.out.print(out);
    }

    private static String hex(byte[] bytes) {
        StringBuilder b = new StringBuilder();
        for (byte x : bytes) b.append(String.format("%02x", x & 0xff));
        return b.toString();
    }

    // A random run of appends, inserts and setLength on one buffer.
    private static void buffer(List<String> strings) {
        int[] capacities = {0, 1, 4, 16, 256};
        int capacity = capacities[random.nextInt(capacities.length)];
        StringBuffer b = new StringBuffer(capacity);
        List<Object> fields = new ArrayList<>();
        fields.add("buffer");
        fields.add(capacity);
        int steps = 1 + random.nextInt(8);
        for (int k = 0; k < steps; ++k) {
            switch (random.nextInt(8)) {
                case 0: {
                    String s = strings.get(random.nextInt(strings.size()));
                    b.append(s);
                    fields.add("S" + s);
                    break;
                }
                case 1:
                    b.append((String) null);
                    fields.add("N");
                    break;
                case 2: {
                    int v = random.nextInt(5) == 0 ? Integer.MIN_VALUE : random.nextInt() >> random.nextInt(32);
                    b.append(v);
                    fields.add("I" + v);
                    break;
                }
                case 3: {
                    char c = "a\u00e9\u0000\uffff ".charAt(random.nextInt(5));
                    b.append(c);
                    fields.add(String.format("C%x", (int) c));
                    break;
                }
                case 4: {
                    boolean z = random.nextBoolean();
                    b.append(z);
                    fields.add(z ? "Z1" : "Z0");
                    break;
                }
                case 5: {
                    String s = random.nextInt(4) == 0 ? null : strings.get(random.nextInt(strings.size()));
                    int offset = random.nextInt(b.length() + 1);
                    b.insert(offset, s);
                    fields.add(s == null ? "X" + offset : "X" + offset + "," + s);
                    break;
                }
                default: {
                    int n = random.nextInt(b.length() + 20);
                    if (random.nextInt(3) == 0) n = capacity;
                    b.setLength(n);
                    fields.add("L" + n);
                    break;
                }
            }
        }
        fields.add(b.toString());
        line(fields.toArray());
    }
}
