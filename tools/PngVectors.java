// Decodes each PNG fixture with ImageIO and writes its pixels as ARGB8888
// hex values beside it (name.argb: "width height", then one line per row).
// Run once with a JDK: java tools/PngVectors.java tests/data/png
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.PrintWriter;
import javax.imageio.ImageIO;

public class PngVectors {
    public static void main(String[] args) throws Exception {
        File dir = new File(args[0]);
        String[] names = {"rgb_key", "rgba", "palette_trns", "palette_1bit", "adam7"};
        for (String name : names) {
            BufferedImage image = ImageIO.read(new File(dir, name + ".png"));
            try (PrintWriter out = new PrintWriter(new File(dir, name + ".argb"), "US-ASCII")) {
                out.println(image.getWidth() + " " + image.getHeight());
                for (int y = 0; y < image.getHeight(); ++y) {
                    StringBuilder row = new StringBuilder();
                    for (int x = 0; x < image.getWidth(); ++x) {
                        if (x > 0) row.append(' ');
                        row.append(String.format("%08X", image.getRGB(x, y)));
                    }
                    out.println(row);
                }
            }
        }
    }
}
