# Reference figures of ScorecardPasses_test.cpp. Run from the repository root:
#   Rscript workbench/scorecard/testdata/scorecard_passes.R
# Every pass of an automatic build (Auto Build off, build depth 7, 20 bins, linear in the
# probability) on demos/credit.csv: all records train, the even-numbered ones are the test set.
# Inputs are binned as binning_credit.R documents; a binned input's value is its profile
# interpolated (categorical CreditCards: its value's point). Per pass every input's marginal
# information value on the current score, the candidate with the largest one that is not in
# the model comes in, glm(family = binomial) refits the model, and the linear score (without
# intercept) is binned in 20 bins the same way: its profile is the next score. The last pass
# adds nothing; the calibration is glm(y ~ I(s - off)), off = prior * sum(coefficients).
# The demos as committed (the main job retrains demos/ in place): the pristine copy of a configured build.
demos <- Sys.getenv("KOR_DEMOS_DIR", "build-test/pristine/demos")
d <- read.csv(file.path(demos, "credit.csv"))
inputs <- c("Age","Income","YearsAtAddress","DelinquentPayments","CreditCards","LoanAmount","ShoeSize")
cat_in <- c(FALSE,FALSE,FALSE,FALSE,TRUE,FALSE,FALSE)
y <- ifelse(d$Bad == 1, 1, -1); y01 <- d$Bad
Tn <- sum(y==1); Fn <- sum(y==-1)
woe <- function(t,f) log(((t+0.5)/(f+0.5))*((Fn+0.5)/(Tn+0.5)))
scale1 <- function(v) { lo <- min(v, na.rm=TRUE); hi <- max(v, na.rm=TRUE); s <- ((v-lo)/(hi-lo)-0.5)*2; s[is.na(s)] <- -2; s }
pass <- function(v, yy, nb, nmiss) {
  k <- length(v); minSize <- max(2, (k-nmiss) %/% nb); maxB <- if (nmiss > 0) nb+1 else nb
  g <- integer(k); number <- 1; tb <- 0; fb <- 0
  for (i in 1:k) { g[i] <- number; if (yy[i]==1) tb <- tb+1 else fb <- fb+1
    if (i == k) break
    cl <- if (v[i]==v[i+1]) FALSE else if (nb <= 0) TRUE else if ((v[i]==-2) != (v[i+1]==-2)) TRUE else
      if ((tb==0 || fb==0) && yy[i]==yy[i+1]) FALSE else (number < maxB && tb+fb >= minSize)
    if (cl) { number <- number+1; tb <- 0; fb <- 0 } }
  g }
binstats <- function(v, yy, g) {
  do.call(rbind, lapply(split(seq_along(v), g), function(p) { t <- sum(yy[p]==1); f <- sum(yy[p]==-1); w <- woe(t,f)
    lo <- min(p); hi <- max(p)
    data.frame(p=t/(t+f), x=NA, term=(t/Tn-f/Fn)*w, n=t+f, woe=w, pos=(lo+hi)%/%2, first=lo, last=hi) })) }
bins <- function(v, nb) {
  o <- order(v); vs <- v[o]; ys <- y[o]; nmiss <- sum(vs == -2)
  up <- binstats(vs, ys, pass(vs, ys, nb, nmiss))
  up$x <- vs[up$pos]; up$lo <- vs[up$first]; up$hi <- vs[up$last]
  rv <- rev(vs); ry <- rev(ys); k <- length(vs); down <- binstats(rv, ry, pass(rv, ry, nb, nmiss))
  lo <- k + 1 - down$last; hi <- k + 1 - down$first
  down$x <- vs[(lo+hi)%/%2]; down$lo <- vs[lo]; down$hi <- vs[hi]
  list(up=up, down=down) }
profile <- function(r, categorical) {
  e <- rbind(r$up, r$down); pure <- e$p == 0 | e$p == 1
  ex <- ifelse(pure, e$lo, e$x); extra <- e[pure,]; extra$x <- extra$hi
  ent <- rbind(transform(e, x=ex), extra); ranges <- e[pure, c("lo","hi")]
  ent <- ent[order(ent$x),]; keep <- logical(nrow(ent)); last <- NA
  for (i in seq_len(nrow(ent))) { x <- ent$x[i]
    inside <- nrow(ranges) > 0 && any(x > ranges$lo & x < ranges$hi)
    if (i == 1 || !(x == last || inside)) { keep[i] <- TRUE; last <- x } }
  p <- ent[keep,]; if (categorical) p <- p[order(p$woe),]; p }
binned <- function(v, nb, categorical) {
  p <- profile(bins(v, nb), categorical)
  if (categorical) p$p[match(v, p$x)] else approx(p$x, p$p, v, rule = 2, ties = "ordered")$y }
# Marginal information value on the score p: per bin WoE of the data less WoE of the summed
# probabilities, averaged over the true and the false records, both passes' mean.
miv <- function(v, p, nb) {
  o <- order(v); vs <- v[o]; ys <- y[o]; ps <- p[o]; nmiss <- sum(vs == -2)
  one <- function(vs, ys, ps) { g <- pass(vs, ys, nb, nmiss)
    t <- tapply(ys == 1, g, sum); f <- tapply(ys == -1, g, sum)
    P <- tapply(ps, g, sum); Q <- tapply(1 - ps, g, sum)
    dd <- woe(t, f) - log(((P+0.5)/(Q+0.5))*((Fn+0.5)/(Tn+0.5)))
    sum(t * dd) / sum(t) - sum(f * dd) / sum(f) }
  (one(vs, ys, ps) + one(rev(vs), rev(ys), rev(ps))) / 2 }
gini <- function(s, yy) {
  w <- suppressWarnings(wilcox.test(s[yy == 1], s[yy == 0], exact = FALSE))$statistic
  as.numeric(2 * w / (sum(yy == 1) * sum(yy == 0)) - 1) }
test <- seq_len(nrow(d)) %% 2 == 0
X <- sapply(inputs, function(n) scale1(d[[n]]))
B <- sapply(seq_along(inputs), function(j) binned(X[, j], if (cat_in[j]) 0 else 20, cat_in[j]))
colnames(B) <- inputs
f17 <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
model <- 4  # the start's choice: the largest information value
score <- B[, model]
cat("start gini:", f17(c(gini(score, y01), gini(score[test], y01[test]))), "\n")
beta <- NULL; giniFit <- 0
repeat {
  m <- sapply(seq_along(inputs), function(j) miv(X[, j], score, if (cat_in[j]) 0 else 20))
  cat("miv:", f17(m), "\n")
  free <- setdiff(order(m, decreasing = TRUE), model)
  if (length(free) == 0) break
  model <- c(model, free[1])
  fit <- glm(y01 ~ B[, model], family = binomial)
  b <- unname(coef(fit)); s <- drop(B[, model] %*% b[-1])
  if (gini(s, y01) <= giniFit) { b <- c(beta, 0); s <- drop(B[, model] %*% b[-1]) }
  beta <- b; giniFit <- gini(s, y01)
  score <- binned(s, 20, FALSE)
  cat("pass", length(model), inputs[free[1]], "\n")
  cat("coef:", f17(beta), "\n")
  cat("gini fit, train, test:", f17(c(giniFit, gini(score, y01), gini(score[test], y01[test]))), "\n")
}
s <- drop(B[, model] %*% beta[-1])
off <- mean(y01) * sum(beta[-1])
cal <- glm(y01 ~ I(s - off), family = binomial)
cat("offset:", f17(off), "\n")
cat("calibration:", f17(coef(cal)), "\n")
cat("fitted 1..4:", f17(fitted(cal)[1:4]), "\n")
