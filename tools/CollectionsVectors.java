// Writes the reference vectors of the collection, value and System/Math tests
// from OpenJDK's own classes. Run once, commit the output:
//   java tools/CollectionsVectors.java tests/data/classlib
// Every case is driven by a fixed seed, so a rerun writes the same files.
import java.io.FileWriter;
import java.io.IOException;
import java.io.PrintWriter;
import java.lang.reflect.Array;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.List;
import java.util.Random;
import java.util.Vector;

public class CollectionsVectors {
    public static void main(String[] args) throws IOException {
        String dir = args.length > 0 ? args[0] : ".";
        try (PrintWriter out = open(dir, "hashtable.txt")) { hashtables(out); }
        try (PrintWriter out = open(dir, "vector.txt")) { vectors(out); }
        try (PrintWriter out = open(dir, "random.txt")) { randoms(out); }
        try (PrintWriter out = open(dir, "arraycopy.txt")) { arraycopies(out); }
        try (PrintWriter out = open(dir, "math.txt")) { maths(out); }
    }

    static PrintWriter open(String dir, String name) throws IOException {
        PrintWriter out = new PrintWriter(new FileWriter(dir + "/" + name));
        out.println("# Written by tools/CollectionsVectors.java with OpenJDK "
                + System.getProperty("java.version") + "; do not edit.");
        return out;
    }

    // ---- Hashtable -------------------------------------------------------
    // case NAME S|I CAPACITY (-1: the default constructor)
    // put KEY VALUE RESULT | remove KEY RESULT | size N
    // keys ... | elements ... | string TEXT | end
    // String keys carry Integer values, Integer keys carry String values.

    static final String ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

    static String randomKeyString(Random r) {
        while (true) {
            int n = 1 + r.nextInt(6);
            StringBuilder b = new StringBuilder();
            for (int i = 0; i < n; i++) b.append(ALPHABET.charAt(r.nextInt(ALPHABET.length())));
            if (!b.toString().equals("null")) return b.toString();
        }
    }

    static Integer randomKeyInt(Random r) {
        switch (r.nextInt(4)) {
            case 0: return r.nextInt(101) - 50;
            case 1: return r.nextInt();
            case 2: return r.nextBoolean() ? Integer.MIN_VALUE + r.nextInt(3) : Integer.MAX_VALUE - r.nextInt(3);
            default: return r.nextInt(1000) * 23;  // collides in tables of 23 and 11
        }
    }

    static void hashtableCase(PrintWriter out, String name, boolean stringKeys, int capacity,
                              long seed, int ops) {
        out.println("case " + name + " " + (stringKeys ? "S" : "I") + " " + capacity);
        Hashtable<Object, Object> table =
                capacity < 0 ? new Hashtable<>() : new Hashtable<>(capacity);
        Random r = new Random(seed);
        List<Object> used = new ArrayList<>();
        for (int op = 1; op <= ops; op++) {
            boolean remove = r.nextInt(10) < 3;
            Object key;
            if (!used.isEmpty() && r.nextInt(3) == 0) {
                key = used.get(r.nextInt(used.size()));
            } else {
                key = stringKeys ? randomKeyString(r) : randomKeyInt(r);
            }
            if (remove) {
                out.println("remove " + key + " " + table.remove(key));
            } else {
                Object value = stringKeys ? (Object) Integer.valueOf(r.nextInt(2001) - 1000)
                                          : (Object) ("v" + r.nextInt(1000));
                used.add(key);
                out.println("put " + key + " " + value + " " + table.put(key, value));
            }
            if (op % 25 == 0 || op == ops) dump(out, table);
        }
        out.println("end");
    }

    static void dump(PrintWriter out, Hashtable<Object, Object> table) {
        out.println("size " + table.size());
        StringBuilder keys = new StringBuilder("keys");
        for (Enumeration<Object> e = table.keys(); e.hasMoreElements();) keys.append(' ').append(e.nextElement());
        out.println(keys);
        StringBuilder elements = new StringBuilder("elements");
        for (Enumeration<Object> e = table.elements(); e.hasMoreElements();) elements.append(' ').append(e.nextElement());
        out.println(elements);
        out.println("string " + table);
    }

    static void hashtables(PrintWriter out) {
        hashtableCase(out, "string_default", true, -1, 1, 400);
        hashtableCase(out, "int_default", false, -1, 2, 400);
        hashtableCase(out, "string_capacity0", true, 0, 3, 120);
        hashtableCase(out, "int_capacity1", false, 1, 4, 120);
        hashtableCase(out, "string_capacity4", true, 4, 5, 120);
        hashtableCase(out, "int_capacity4", false, 4, 6, 200);
    }

    // ---- Vector ----------------------------------------------------------
    // vector INITIAL INCREMENT N : capacity after each of N addElement calls

    static void vectors(PrintWriter out) {
        int[][] cases = {{10, 0}, {4, 3}, {0, 0}, {1, 0}, {0, 5}, {3, 1}, {7, 0}, {2, 100}};
        for (int[] c : cases) {
            Vector<Object> v = new Vector<>(c[0], c[1]);
            int n = 100;
            StringBuilder b = new StringBuilder("vector " + c[0] + " " + c[1] + " " + n + " :");
            for (int i = 0; i < n; i++) {
                v.addElement(Integer.valueOf(i));
                b.append(' ').append(v.capacity());
            }
            out.println(b);
        }
    }

    // ---- Random ----------------------------------------------------------
    // random SEED int|byte N : nextInt() or nextInt() & 0xFF draws

    static void randoms(PrintWriter out) {
        long[] seeds = {0L, 1L, -1L, 42L, 12345678901L, Long.MIN_VALUE, Long.MAX_VALUE,
                        0x5DEECE66DL, 1700000000000L, 0xFFFFFFFFL, 0x123456789ABCL};
        int n = 64;
        for (long seed : seeds) {
            Random r = new Random(seed);
            StringBuilder b = new StringBuilder("random " + seed + " int " + n + " :");
            for (int i = 0; i < n; i++) b.append(' ').append(r.nextInt());
            out.println(b);
            r = new Random(seed);
            b = new StringBuilder("random " + seed + " byte " + n + " :");
            for (int i = 0; i < n; i++) b.append(' ').append(r.nextInt() & 0xFF);
            out.println(b);
        }
    }

    // ---- System.arraycopy ------------------------------------------------
    // arraycopy TYPE same|other SRCPOS DSTPOS LENGTH ok|throws : destination after the copy
    // Both arrays hold 16 elements: source element i is pattern(i), a separate
    // destination starts as pattern(i + 20). Floats and doubles print their bits.

    static final int LENGTH = 16;
    static final String[] TYPES = {"boolean", "byte", "char", "short", "int", "long", "float", "double", "Object"};

    static Object pattern(String type, int i) {
        switch (type) {
            case "boolean": return i % 3 == 0;
            case "byte": return (byte) (i * 17 + 1);
            case "char": return (char) (0x0101 * (i + 1));
            case "short": return (short) (0x1111 * (i + 1));
            case "int": return 0x01010101 * (i + 1);
            case "long": return 0x0101010101010101L * (i + 1);
            case "float": return i + 0.5f;
            case "double": return i + 0.25;
            default: return i == 4 ? null : Integer.valueOf(i + 1);
        }
    }

    static Object newArray(String type, int offset) {
        Object a;
        switch (type) {
            case "boolean": a = new boolean[LENGTH]; break;
            case "byte": a = new byte[LENGTH]; break;
            case "char": a = new char[LENGTH]; break;
            case "short": a = new short[LENGTH]; break;
            case "int": a = new int[LENGTH]; break;
            case "long": a = new long[LENGTH]; break;
            case "float": a = new float[LENGTH]; break;
            case "double": a = new double[LENGTH]; break;
            default: a = new Object[LENGTH]; break;
        }
        for (int i = 0; i < LENGTH; i++) Array.set(a, i, pattern(type, i + offset));
        return a;
    }

    static String show(Object v) {
        if (v == null) return "null";
        if (v instanceof Boolean) return ((Boolean) v) ? "1" : "0";
        if (v instanceof Character) return Integer.toString((Character) v);
        if (v instanceof Float) return Integer.toString(Float.floatToRawIntBits((Float) v));
        if (v instanceof Double) return Long.toString(Double.doubleToRawLongBits((Double) v));
        return v.toString();
    }

    static void arraycopies(PrintWriter out) {
        int[][] ranges = {
            {0, 1, 3}, {1, 0, 3}, {0, 0, 16}, {2, 5, 8}, {5, 2, 8}, {0, 8, 8}, {8, 0, 8},
            {3, 3, 5}, {0, 0, 0}, {15, 0, 1}, {0, 15, 1}, {16, 16, 0}, {17, 0, 0},
            {-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {10, 0, 7}, {0, 10, 7}, {16, 0, 1}, {0, 16, 1},
            {Integer.MAX_VALUE, 0, 2}, {2, 0, Integer.MAX_VALUE}, {0, Integer.MIN_VALUE, 1},
        };
        for (String type : TYPES) {
            for (String mode : new String[] {"same", "other"}) {
                for (int[] r : ranges) {
                    Object src = newArray(type, 0);
                    Object dst = mode.equals("same") ? src : newArray(type, 20);
                    String result = "ok";
                    try {
                        System.arraycopy(src, r[0], dst, r[1], r[2]);
                    } catch (IndexOutOfBoundsException e) {
                        result = "throws";
                    }
                    StringBuilder b = new StringBuilder("arraycopy " + type + " " + mode + " "
                            + r[0] + " " + r[1] + " " + r[2] + " " + result + " :");
                    for (int i = 0; i < LENGTH; i++) b.append(' ').append(show(Array.get(dst, i)));
                    out.println(b);
                }
            }
        }
    }

    // ---- Math ------------------------------------------------------------
    // abs_int A R | min_int A B R | max_int A B R | min_long A B R | max_long A B R

    static void maths(PrintWriter out) {
        int[] ints = {Integer.MIN_VALUE, Integer.MIN_VALUE + 1, -2, -1, 0, 1, 2,
                      Integer.MAX_VALUE - 1, Integer.MAX_VALUE};
        long[] longs = {Long.MIN_VALUE, Long.MIN_VALUE + 1, Integer.MIN_VALUE - 1L, Integer.MIN_VALUE,
                        -1, 0, 1, Integer.MAX_VALUE, Integer.MAX_VALUE + 1L, Long.MAX_VALUE - 1,
                        Long.MAX_VALUE};
        for (int a : ints) out.println("abs_int " + a + " " + Math.abs(a));
        for (int a : ints) {
            for (int b : ints) {
                out.println("min_int " + a + " " + b + " " + Math.min(a, b));
                out.println("max_int " + a + " " + b + " " + Math.max(a, b));
            }
        }
        for (long a : longs) {
            for (long b : longs) {
                out.println("min_long " + a + " " + b + " " + Math.min(a, b));
                out.println("max_long " + a + " " + b + " " + Math.max(a, b));
            }
        }
    }
}
